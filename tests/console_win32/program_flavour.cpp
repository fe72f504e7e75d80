// These tests run as a console program.
namespace karn {
extern const bool IsConsoleProgram = true;
}

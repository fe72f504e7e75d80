// This test runs as a windowed program.
namespace karn {
extern const bool IsConsoleProgram = false;
}

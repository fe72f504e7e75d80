// The graphics library is scribble's: this test runs as a windowed program.
namespace karn {
extern const bool IsConsoleProgram = false;
}

// This test executable is built as a windowed program, as scribble is.
namespace karn {
extern const bool IsConsoleProgram = false;
}

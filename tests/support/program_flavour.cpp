// The kind of program a test executable plays: karn_test's PROGRAM option sets
// KARN_CONSOLE_PROGRAM (console: true, windowed: false).
namespace karn {
extern const bool IsConsoleProgram = KARN_CONSOLE_PROGRAM;
}

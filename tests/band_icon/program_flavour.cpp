namespace karn {
extern const bool IsConsoleProgram = true;
}  // namespace karn

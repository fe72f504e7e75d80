#pragma once
// The run-time library's start-up, which every program runs first.

namespace karn {

// Fixed when a program is built: true for console programs, false for windowed ones. A
// windowed program (one that opens a graphics mode) defines it as false:
//   namespace karn { extern const bool IsConsoleProgram = false; }
// A program that does not define it is a console program.
extern const bool IsConsoleProgram;

// Sets up the floating-point unit, empties the exit-procedure slot, installs the processor
// fault handlers and prepares the standard text channels.
void StartRuntime();

}  // namespace karn

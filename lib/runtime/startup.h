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

// Whether StartRuntime has run.
extern bool RuntimeStarted;

// Floating-point unit: round to nearest, 64-bit precision; invalid operation, division by
// zero and overflow trap; underflow, denormal operands and inexact results do not.
void SetUpFloatingPointUnit();

}  // namespace karn

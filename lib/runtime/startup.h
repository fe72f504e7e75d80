#pragma once
// The run-time library's start-up, which every program runs first.

namespace karn {

// Fixed when a program is built: true for console programs, false for windowed ones. Each
// program (and each test executable) defines it.
extern const bool IsConsoleProgram;

// Sets up the floating-point unit, empties the exit-procedure slot, installs the processor
// fault handlers and prepares the standard text channels.
void StartRuntime();

// Floating-point unit: round to nearest, 64-bit precision; invalid operation, division by
// zero and overflow trap; underflow, denormal operands and inexact results do not.
void SetUpFloatingPointUnit();

}  // namespace karn

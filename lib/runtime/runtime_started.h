#pragma once
// What the start-up does and records beyond StartRuntime (startup.cpp). Private to the
// library.

namespace karn {

// Whether StartRuntime has run.
extern bool RuntimeStarted;

// Floating-point unit: round to nearest, 64-bit precision; invalid operation, division by
// zero and overflow trap; underflow, denormal operands and inexact results do not.
void SetUpFloatingPointUnit();

}  // namespace karn

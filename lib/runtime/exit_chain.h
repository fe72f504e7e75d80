#pragma once
// Program end: the exit-procedure slot and halt.

#include <cstdint>

namespace karn {

using ExitProcedure = void (*)();

// The single exit-procedure slot. A module that needs clean-up saves the slot's content
// during its start-up and stores its own procedure there; its procedure puts the saved
// content back before it returns.
extern ExitProcedure ExitProcedureSlot;

// The exit code the process will end with, stored by Halt and by a run-time error.
extern int32_t ExitCode;

// Exit codes of the library's programs.
constexpr int32_t kExitNormal = 0;
constexpr int32_t kExitRunError = 4;
constexpr int32_t kExitBreak = 255;

// Stores the exit code, runs the exit procedures, flushes the program's own C and C++
// streams (printf, std::cout) and ends the process with ExitCode (which an exit procedure may
// have changed). A halt from an exit procedure stores its code and lets the remaining
// procedures run.
[[noreturn]] void Halt(int32_t exitCode);

// Takes the procedure out of the slot, empties the slot and calls it, until the slot stays
// empty. Halt and run-time errors call it; it is public for tests of the chain.
void RunExitProcedures();

}  // namespace karn

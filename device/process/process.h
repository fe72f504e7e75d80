#pragma once
// The host process: its standard descriptors, and what must happen on every way out of it.
//
// Standard descriptors closed when the process starts are held by /dev/null before anything
// else opens (at load, before main): a file opened later (a display's connection) never takes
// a standard stream's number. Each is held so that using it still fails as on a closed
// descriptor (EBADF): the input open for writing only, the outputs for reading only.
//
// Devices that borrow host resources (the terminal, a window) register a shutdown hook
// that gives them back. The hooks run once, in reverse order of registration, before the
// process ends and before anything is written to the host's error stream, so that a report
// lands on a terminal in good order.

#include <cstddef>
#include <cstdint>

namespace device {

using ShutdownHook = void (*)();

// Registers a hook; registering the same hook twice keeps one entry. The hooks also run
// when the process ends through exit() or a return from main.
void AddShutdownHook(ShutdownHook hook);

// Runs every registered hook that has not run yet. Safe to call more than once.
void RunShutdownHooks();

// Writes bytes to the host's error stream after the shutdown hooks have run.
// Returns the number of bytes written, or -1 with errno set.
std::ptrdiff_t WriteToHostErrorStream(const void* data, std::size_t length);

// Once the first hook is registered, every signal that would end the process by its default
// action (SIGUSR1, SIGALRM, SIGABRT, ...) runs the hooks first and then takes that action, so
// that the shell still sees the signal. Signals that are ignored or caught are left alone.
void GiveBackBeforeEndingSignals();

// The process ends abnormally (a run-time error, a fatal signal): the hooks then leave the
// terminal's cursor at the start of the line below what the program showed, where a report
// or the shell's prompt does not cover it. A report on the error stream and an exit code
// other than 0 mark it too.
void MarkAbnormalEnd();
bool IsAbnormalEnd();

// Runs the shutdown hooks and ends the process at once with the exit code.
[[noreturn]] void EndHostProcess(uint32_t exitCode);

// A last look at the way out of EndHostProcess, once the hooks have run: it answers the exit
// code the process ends with (a recording writes its end, a replay says whether it matched).
// One review at a time; nullptr takes it away.
using ExitReview = uint32_t (*)(uint32_t exitCode);
void SetExitReview(ExitReview review);

}  // namespace device

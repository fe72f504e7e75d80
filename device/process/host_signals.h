#pragma once
// The host's signals, caught for a platform's exception service.
//
// Processor faults arrive on the thread's alternate signal stack, so that a stack overflow
// still reaches its handler. A handler that answers false leaves the signal to its default
// action; one that answers true has dealt with it, and the interrupted code goes on.

#include <cstdint>

namespace device {

// A signal as the host delivered it.
struct HostSignal {
  int number;          // SIGSEGV, SIGINT, ...
  int code;            // si_code
  bool stackOverflow;  // a SIGSEGV near the stack pointer
  // The faulting instruction (a breakpoint's own, not the one after it) when it lies in the
  // executable, otherwise the program's call into the code in which the signal arose; an
  // absolute address.
  uintptr_t codeAddress;
};

using HostSignalHandler = bool (*)(const HostSignal& signal);

// Sends the processor faults (SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP) to `handler`, and
// ignores SIGPIPE, so that a write into a closed pipe fails instead of ending the process.
// The handler runs with the faults let through again (a fault in it is reported in turn)
// and the floating-point exceptions masked.
void CatchProcessorFaults(HostSignalHandler handler);

// Sends an asynchronous signal (SIGINT, SIGTERM, ...) to `handler`, as above, unless the
// signal is ignored (as nohup and trap '' leave it): then it stays ignored.
void CatchSignal(int number, HostSignalHandler handler);

// Blocks, for the calling thread, the signals that CatchSignal took.
void HoldCaughtSignals();
// Lets them through again on the calling thread; answers whether any of them was held.
bool LetCaughtSignalsThrough();

// Whether a fault at `faultAddress` with the stack pointer at `stackPointer` is the stack
// running over its end rather than a stray access.
bool IsStackOverflow(uintptr_t faultAddress, uintptr_t stackPointer);

}  // namespace device

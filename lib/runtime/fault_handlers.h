#pragma once
// Processor faults as run-time errors, from the host's signals.

#include <csignal>
#include <cstdint>

namespace karn {

// The run-time error number for a synchronous fault signal and its si_code. A fault with no
// number of its own (an illegal instruction) gets the flavour's exception code. A SIGSEGV
// maps to 216 here; the handler tells a stack overflow (202) by where the fault was.
int32_t RunErrorForFault(int signal, int code);

// Whether a fault at `faultAddress` with the stack pointer at `stackPointer` is the stack
// running over its end rather than a stray access.
bool IsStackOverflow(uintptr_t faultAddress, uintptr_t stackPointer);

// Installs the handlers for the faults common to both flavours (SIGFPE, SIGSEGV, SIGBUS,
// SIGILL, SIGTRAP) on an alternate signal stack, and ignores SIGPIPE, so that a write into
// a closed pipe fails with an error instead of ending the process. A signal that arises
// outside the executable's own code (in the C library or the vDSO) is reported at the
// program's call into that code, so that the address names a line of the program.
void InstallFaultHandlers();

// Makes `signal` end the program as run-time error `number`; the flavours use it for the
// signals they turn into errors of their own.
void RaiseRunErrorOnSignal(int signal, int32_t number);

// Blocks, for the calling thread, the asynchronous signals that would raise run-time errors.
void HoldAsynchronousSignals();

}  // namespace karn

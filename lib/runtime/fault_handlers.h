#pragma once
// Processor faults as run-time errors, from the host's signals.

#include <csignal>
#include <cstdint>

namespace karn {

// The run-time error number for a synchronous fault signal and its si_code.
int32_t RunErrorForFault(int signal, int code);

// Installs the handlers for the faults common to both flavours (SIGFPE, SIGSEGV, SIGBUS,
// SIGTRAP) on an alternate signal stack, and ignores SIGPIPE.
void InstallFaultHandlers();

// Makes `signal` end the program as run-time error `number`; the flavours use it for the
// signals they turn into errors of their own.
void RaiseRunErrorOnSignal(int signal, int32_t number);

}  // namespace karn

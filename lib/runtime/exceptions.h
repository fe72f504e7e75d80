#pragma once
// Processor exceptions and the OS/2 signals as run-time errors. Each flavour registers a
// handler with its platform's exception service (exceptions_os2.cpp, exceptions_win32.cpp)
// that maps the platform's code to a run-time error number and raises it at the faulting
// code address the platform reports.

#include <cstdint>

namespace karn {

// Registers the flavour's exception handler (and, on OS/2, takes the signal focus, so that
// Ctrl+C and Ctrl+Break arrive as signal exceptions).
void InstallExceptionHandler();

// The run-time error number for the platform's exception code; `signal` is the signal
// number of an OS/2 signal exception (XCPT_SIGNAL), 0 otherwise. An exception with no
// number of its own gives its code, read as a signed number.
int32_t RunErrorForException(uint32_t exception, uint32_t signal);

// Holds back, for the calling thread, the asynchronous signals that would raise run-time
// errors: the process is ending on this thread.
void HoldAsynchronousSignals();

}  // namespace karn

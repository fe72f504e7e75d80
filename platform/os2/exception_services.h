#pragma once
// OS/2 exception services as the run-time library uses them, on the Linux host.
//
// A registered handler receives processor exceptions and, once the process has the signal
// focus, the signal exceptions (Ctrl+C, Ctrl+Break); the end-of-process signal reaches it
// in any case. The host ends the process when every handler answered XCPT_CONTINUE_SEARCH.

#include <cstdint>

#include "platform/os2/doscalls.h"

namespace os2 {

using BOOL32 = uint32_t;

constexpr ULONG XCPT_CONTINUE_SEARCH = 0x00000000;
constexpr ULONG XCPT_CONTINUE_EXECUTION = 0xFFFFFFFF;

// Exception numbers.
constexpr ULONG XCPT_ACCESS_VIOLATION = 0xC0000005;
constexpr ULONG XCPT_ARRAY_BOUNDS_EXCEEDED = 0xC0000093;
constexpr ULONG XCPT_FLOAT_DIVIDE_BY_ZERO = 0xC0000095;
constexpr ULONG XCPT_FLOAT_INVALID_OPERATION = 0xC0000097;
constexpr ULONG XCPT_FLOAT_OVERFLOW = 0xC0000098;
constexpr ULONG XCPT_FLOAT_UNDERFLOW = 0xC000009A;
constexpr ULONG XCPT_INTEGER_DIVIDE_BY_ZERO = 0xC000009B;
constexpr ULONG XCPT_INTEGER_OVERFLOW = 0xC000009C;
constexpr ULONG XCPT_BREAKPOINT = 0xC000009F;
constexpr ULONG XCPT_UNABLE_TO_GROW_STACK = 0x80010001;
constexpr ULONG XCPT_SIGNAL = 0xC0010003;

// ExceptionInfo[0] of XCPT_SIGNAL.
constexpr ULONG XCPT_SIGNAL_INTR = 1;      // Ctrl+C
constexpr ULONG XCPT_SIGNAL_KILLPROC = 3;  // the process is being ended
constexpr ULONG XCPT_SIGNAL_BREAK = 4;     // Ctrl+Break

constexpr BOOL32 SIG_UNSETFOCUS = 0;
constexpr BOOL32 SIG_SETFOCUS = 1;

struct EXCEPTIONREPORTRECORD {
  ULONG ExceptionNum;
  ULONG fHandlerFlags;
  EXCEPTIONREPORTRECORD* NestedExceptionReportRecord;
  // The faulting code address (for a signal, the interrupted one) relative to the
  // executable's load address: `addr2line -e PROGRAM` names its line. In library code (the C
  // library, the vDSO) it is the program's call into that code.
  ULONG ExceptionAddress;
  ULONG cParameters;
  ULONG ExceptionInfo[4];
};

struct EXCEPTIONREGISTRATIONRECORD;
struct CONTEXTRECORD;

using ERR = ULONG (*)(EXCEPTIONREPORTRECORD* report, EXCEPTIONREGISTRATIONRECORD* registration,
                      CONTEXTRECORD* context, void* dispatcherContext);

struct EXCEPTIONREGISTRATIONRECORD {
  EXCEPTIONREGISTRATIONRECORD* prev_structure;
  ERR ExceptionHandler;
};

// Registers a handler for the calling process (the record stays the caller's and must live
// as long as the process). The handler registered last is asked first.
APIRET DosSetExceptionHandler(EXCEPTIONREGISTRATIONRECORD* registration);

// With SIG_SETFOCUS, Ctrl+C and Ctrl+Break reach the handlers as signal exceptions;
// `times` receives how often the focus is now held.
APIRET DosSetSignalExceptionFocus(BOOL32 flag, ULONG* times);

// Reports the end of the process (XCPT_SIGNAL with XCPT_SIGNAL_KILLPROC) to the handlers at
// `codeAddress`, as a SIGTERM would be; without a handler the process ends as on a hang-up.
// Returns only when a handler continued execution.
void RaiseProcessEnd(uintptr_t codeAddress);

// Holds the asynchronous signal exceptions back from the calling thread from here on (the
// process is ending there); `nesting` receives the nesting count.
APIRET DosEnterMustComplete(ULONG* nesting);

// The module, object and offset of a code address. On this host the executable is one object
// (number 0) and the offset is from its load address.
APIRET DosQueryModFromEIP(ULONG* module, ULONG* object, ULONG bufferLength, char* buffer,
                          ULONG* offset, uintptr_t address);

// The exception a host signal is reported as (its number, and ExceptionInfo[0] for a
// signal exception); false for a signal that is not one.
bool ExceptionForHostSignal(int number, int code, bool stackOverflow, ULONG& exception,
                            ULONG& info);

}  // namespace os2

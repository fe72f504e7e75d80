// The Win32 flavour's exception handler: an unhandled-exception filter. Ctrl+C and the
// console's closing reach a Win32 console program as console control events, and a windowed
// program as a quit message, not as exceptions.

#include "lib/runtime/exceptions.h"
#include "lib/runtime/run_error.h"
#include "lib/runtime/run_error_report.h"
#include "lib/runtime/startup.h"
#include "lib/runtime/window_system_calls.h"
#include "platform/win32/kernel32_exceptions.h"

namespace karn {
namespace {

win32::LONG OnException(win32::EXCEPTION_POINTERS* exception) {
  const win32::EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  RunErrorAtOffset(RunErrorForException(record.ExceptionCode, 0),
                   static_cast<uint32_t>(record.ExceptionAddress));
}

}  // namespace

int32_t RunErrorForException(uint32_t exception, uint32_t) {
  switch (exception) {
    case win32::EXCEPTION_INT_DIVIDE_BY_ZERO:
    case win32::EXCEPTION_FLT_DIVIDE_BY_ZERO:
      return run_error::kDivisionByZero;
    case win32::EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
      return run_error::kArrayBounds;
    case win32::EXCEPTION_STACK_OVERFLOW:
      return run_error::kStackOverflow;
    case win32::EXCEPTION_FLT_OVERFLOW:
      return run_error::kFloatOverflow;
    case win32::EXCEPTION_FLT_UNDERFLOW:
      return run_error::kFloatUnderflow;
    case win32::EXCEPTION_FLT_INVALID_OPERATION:
      return run_error::kFloatInvalid;
    case win32::EXCEPTION_INT_OVERFLOW:
      return run_error::kIntegerOverflow;
    case win32::EXCEPTION_ACCESS_VIOLATION:
      return run_error::kAccessViolation;
    case win32::EXCEPTION_BREAKPOINT:
      return run_error::kBreakpointOrShortWrite;
    default:
      return static_cast<int32_t>(exception);
  }
}

// A windowed program has no console: its quit signals go to the window system (WM_QUIT).
void InstallExceptionHandler() {
  win32::SetUnhandledExceptionFilter(OnException);
  if (!IsConsoleProgram && WindowSystemTable.catchQuitSignals != nullptr) {
    WindowSystemTable.catchQuitSignals();
  }
}

void HoldAsynchronousSignals() {
  if (!IsConsoleProgram && WindowSystemTable.holdQuitSignals != nullptr) {
    WindowSystemTable.holdQuitSignals();
  }
}

}  // namespace karn

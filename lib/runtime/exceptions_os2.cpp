// The OS/2 flavour's exception handler.

#include "lib/runtime/exceptions.h"
#include "lib/runtime/run_error.h"
#include "lib/runtime/run_error_report.h"
#include "platform/os2/exception_services.h"

namespace karn {
namespace {

os2::ULONG OnException(os2::EXCEPTIONREPORTRECORD* report, os2::EXCEPTIONREGISTRATIONRECORD*,
                       os2::CONTEXTRECORD*, void*) {
  uint32_t signal = report->ExceptionNum == os2::XCPT_SIGNAL ? report->ExceptionInfo[0] : 0;
  RunErrorAtOffset(RunErrorForException(report->ExceptionNum, signal), report->ExceptionAddress);
}

os2::EXCEPTIONREGISTRATIONRECORD registration = {nullptr, OnException};

}  // namespace

int32_t RunErrorForException(uint32_t exception, uint32_t signal) {
  switch (exception) {
    case os2::XCPT_INTEGER_DIVIDE_BY_ZERO:
    case os2::XCPT_FLOAT_DIVIDE_BY_ZERO:
      return run_error::kDivisionByZero;
    case os2::XCPT_ARRAY_BOUNDS_EXCEEDED:
      return run_error::kArrayBounds;
    case os2::XCPT_UNABLE_TO_GROW_STACK:
      return run_error::kStackOverflow;
    case os2::XCPT_FLOAT_OVERFLOW:
      return run_error::kFloatOverflow;
    case os2::XCPT_FLOAT_UNDERFLOW:
      return run_error::kFloatUnderflow;
    case os2::XCPT_FLOAT_INVALID_OPERATION:
      return run_error::kFloatInvalid;
    case os2::XCPT_INTEGER_OVERFLOW:
      return run_error::kIntegerOverflow;
    case os2::XCPT_ACCESS_VIOLATION:
      return run_error::kAccessViolation;
    case os2::XCPT_BREAKPOINT:
      return run_error::kBreakpointOrShortWrite;
    case os2::XCPT_SIGNAL:
      switch (signal) {
        case os2::XCPT_SIGNAL_INTR:
          return run_error::kCtrlC;
        case os2::XCPT_SIGNAL_BREAK:
          return run_error::kCtrlBreak;
        default:
          return run_error::kEndOfProcess;
      }
    default:
      return static_cast<int32_t>(exception);
  }
}

void InstallExceptionHandler() {
  os2::DosSetExceptionHandler(&registration);
  os2::ULONG times = 0;
  os2::DosSetSignalExceptionFocus(os2::SIG_SETFOCUS, &times);
}

void HoldAsynchronousSignals() {
  os2::ULONG nesting = 0;
  os2::DosEnterMustComplete(&nesting);
}

}  // namespace karn

#include "platform/os2/exception_services.h"

#include <signal.h>

#include "device/process/executable_image.h"
#include "device/process/host_signals.h"

namespace os2 {
namespace {

EXCEPTIONREGISTRATIONRECORD* lastRegistered = nullptr;
ULONG focusCount = 0;
ULONG mustCompleteNesting = 0;

// Asks the handlers in turn; true when one continued execution.
bool Dispatch(EXCEPTIONREPORTRECORD& report, uintptr_t codeAddress) {
  ULONG object = 0;
  DosQueryModFromEIP(nullptr, &object, 0, nullptr, &report.ExceptionAddress, codeAddress);
  for (EXCEPTIONREGISTRATIONRECORD* r = lastRegistered; r != nullptr; r = r->prev_structure) {
    if (r->ExceptionHandler(&report, r, nullptr, nullptr) == XCPT_CONTINUE_EXECUTION) {
      return true;
    }
  }
  return false;
}

bool OnHostSignal(const device::HostSignal& signal) {
  EXCEPTIONREPORTRECORD report{};
  ULONG info = 0;
  if (!ExceptionForHostSignal(signal.number, signal.code, signal.stackOverflow, report.ExceptionNum,
                              info)) {
    return false;
  }
  if (report.ExceptionNum == XCPT_SIGNAL) {
    // Without the focus, Ctrl+C and Ctrl+Break end the process as the host would.
    if (info != XCPT_SIGNAL_KILLPROC && focusCount == 0) return false;
    report.cParameters = 1;
    report.ExceptionInfo[0] = info;
  }
  return Dispatch(report, signal.codeAddress);
}

}  // namespace

bool ExceptionForHostSignal(int number, int code, bool stackOverflow, ULONG& exception,
                            ULONG& info) {
  info = 0;
  switch (number) {
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV:
          exception = XCPT_INTEGER_DIVIDE_BY_ZERO;
          return true;
        case FPE_FLTDIV:
          exception = XCPT_FLOAT_DIVIDE_BY_ZERO;
          return true;
        case FPE_INTOVF:
          exception = XCPT_INTEGER_OVERFLOW;
          return true;
        case FPE_FLTOVF:
          exception = XCPT_FLOAT_OVERFLOW;
          return true;
        case FPE_FLTUND:
          exception = XCPT_FLOAT_UNDERFLOW;
          return true;
        case FPE_FLTSUB:
          exception = XCPT_ARRAY_BOUNDS_EXCEEDED;
          return true;
        default:
          exception = XCPT_FLOAT_INVALID_OPERATION;
          return true;
      }
    case SIGTRAP:
      exception = XCPT_BREAKPOINT;
      return true;
    case SIGILL:
      exception = code == ILL_PRVOPC ? XCPT_PRIVILEGED_INSTRUCTION : XCPT_ILLEGAL_INSTRUCTION;
      return true;
    case SIGSEGV:
    case SIGBUS:
      exception = stackOverflow ? XCPT_UNABLE_TO_GROW_STACK : XCPT_ACCESS_VIOLATION;
      return true;
    case SIGINT:
      info = XCPT_SIGNAL_INTR;
      break;
    case SIGQUIT:
      info = XCPT_SIGNAL_BREAK;
      break;
    case SIGTERM:
    case SIGHUP:
      info = XCPT_SIGNAL_KILLPROC;
      break;
    default:
      return false;
  }
  exception = XCPT_SIGNAL;
  return true;
}

void RaiseProcessEnd(uintptr_t codeAddress) {
  EXCEPTIONREPORTRECORD report{};
  report.ExceptionNum = XCPT_SIGNAL;
  report.cParameters = 1;
  report.ExceptionInfo[0] = XCPT_SIGNAL_KILLPROC;
  if (Dispatch(report, codeAddress)) return;
  // No handler: the host's own end of a hang-up.
  ::signal(SIGHUP, SIG_DFL);
  raise(SIGHUP);
}

APIRET DosSetExceptionHandler(EXCEPTIONREGISTRATIONRECORD* registration) {
  if (registration == nullptr || registration->ExceptionHandler == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  registration->prev_structure = lastRegistered;
  lastRegistered = registration;
  device::CatchProcessorFaults(OnHostSignal);
  device::CatchSignal(SIGTERM, OnHostSignal);
  device::CatchSignal(SIGHUP, OnHostSignal);
  return NO_ERROR;
}

APIRET DosSetSignalExceptionFocus(BOOL32 flag, ULONG* times) {
  if (flag == SIG_SETFOCUS) {
    if (focusCount++ == 0) {
      device::CatchSignal(SIGINT, OnHostSignal);
      device::CatchSignal(SIGQUIT, OnHostSignal);
    }
  } else if (focusCount > 0) {
    --focusCount;
  }
  if (times != nullptr) *times = focusCount;
  return NO_ERROR;
}

APIRET DosEnterMustComplete(ULONG* nesting) {
  device::HoldCaughtSignals();
  ++mustCompleteNesting;
  if (nesting != nullptr) *nesting = mustCompleteNesting;
  return NO_ERROR;
}

APIRET DosQueryModFromEIP(ULONG* module, ULONG* object, ULONG, char*, ULONG* offset,
                          uintptr_t address) {
  if (module != nullptr) *module = 0;
  if (object != nullptr) *object = 0;
  if (offset != nullptr) *offset = static_cast<ULONG>(address - device::ExecutableLoadAddress());
  return NO_ERROR;
}

}  // namespace os2

#include "platform/win32/kernel32_exceptions.h"

#include <signal.h>

#include "device/process/executable_image.h"
#include "device/process/host_signals.h"
#include "platform/win32/kernel32.h"

namespace win32 {
namespace {

LPTOP_LEVEL_EXCEPTION_FILTER installedFilter = nullptr;

bool OnHostSignal(const device::HostSignal& signal) {
  EXCEPTION_RECORD record{};
  if (installedFilter == nullptr ||
      !ExceptionForHostSignal(signal.number, signal.code, signal.stackOverflow,
                              record.ExceptionCode)) {
    return false;
  }
  record.ExceptionAddress = signal.codeAddress - device::ExecutableLoadAddress();
  EXCEPTION_POINTERS pointers{&record, nullptr};
  return installedFilter(&pointers) == EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

bool ExceptionForHostSignal(int number, int code, bool stackOverflow, DWORD& exception) {
  switch (number) {
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV:
          exception = EXCEPTION_INT_DIVIDE_BY_ZERO;
          return true;
        case FPE_FLTDIV:
          exception = EXCEPTION_FLT_DIVIDE_BY_ZERO;
          return true;
        case FPE_INTOVF:
          exception = EXCEPTION_INT_OVERFLOW;
          return true;
        case FPE_FLTOVF:
          exception = EXCEPTION_FLT_OVERFLOW;
          return true;
        case FPE_FLTUND:
          exception = EXCEPTION_FLT_UNDERFLOW;
          return true;
        case FPE_FLTSUB:
          exception = EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
          return true;
        default:
          exception = EXCEPTION_FLT_INVALID_OPERATION;
          return true;
      }
    case SIGTRAP:
      exception = EXCEPTION_BREAKPOINT;
      return true;
    case SIGILL:
      exception = code == ILL_PRVOPC ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
      return true;
    case SIGSEGV:
    case SIGBUS:
      exception = stackOverflow ? EXCEPTION_STACK_OVERFLOW : EXCEPTION_ACCESS_VIOLATION;
      return true;
    default:
      return false;
  }
}

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER filter) {
  LPTOP_LEVEL_EXCEPTION_FILTER previous = installedFilter;
  installedFilter = filter;
  device::CatchProcessorFaults(OnHostSignal);
  return previous;
}

}  // namespace win32

#include "lib/runtime/fault_handlers.h"

#include <fenv.h>
#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>
#include <unwind.h>

#include <initializer_list>

#include "device/process/signal_stack.h"
#include "lib/runtime/flavour.h"
#include "lib/runtime/run_error.h"

namespace karn {
namespace {

// Error numbers for the signals that RaiseRunErrorOnSignal registered.
int32_t signalErrors[NSIG] = {};

constexpr int kFaultSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP};

// How far from the stack pointer a fault still counts as the stack's own: a push or call
// faults just below it, a new frame's locals lie above it.
constexpr uintptr_t kStackReach = 64 * 1024;

// The executable's own code, found at start-up: addresses outside it (the C library, the
// vDSO) name no line of the program.
constexpr int kMaxCodeSegments = 4;
struct CodeSegment {
  uintptr_t start;
  uintptr_t end;
};
CodeSegment codeSegments[kMaxCodeSegments] = {};
int codeSegmentCount = 0;

int RecordExecutableCode(dl_phdr_info* info, size_t, void*) {
  for (int i = 0; i < info->dlpi_phnum && codeSegmentCount < kMaxCodeSegments; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD || (header.p_flags & PF_X) == 0) continue;
    uintptr_t start = info->dlpi_addr + header.p_vaddr;
    codeSegments[codeSegmentCount++] = {start, start + header.p_memsz};
  }
  return 1;  // the executable comes first
}

bool IsExecutableCode(uintptr_t address) {
  for (int i = 0; i < codeSegmentCount; ++i) {
    if (address >= codeSegments[i].start && address < codeSegments[i].end) return true;
  }
  return false;
}

// Walks from the handler through the signal frame to the interrupted code and on to the
// first frame that lies in the executable: the call through which the program reached the
// library code in which the signal arose.
struct CallSiteSearch {
  uintptr_t interrupted;
  bool pastSignalFrame;
  uintptr_t callSite;
};

_Unwind_Reason_Code VisitFrame(_Unwind_Context* context, void* argument) {
  auto& search = *static_cast<CallSiteSearch*>(argument);
  int beforeInstruction = 0;
  uintptr_t ip = _Unwind_GetIPInfo(context, &beforeInstruction);
  if (!search.pastSignalFrame) {
    search.pastSignalFrame = beforeInstruction != 0 && ip == search.interrupted;
    return _URC_NO_REASON;
  }
  uintptr_t address = beforeInstruction != 0 ? ip : ip - 1;  // a return address: its call
  if (!IsExecutableCode(address)) return _URC_NO_REASON;
  search.callSite = address;
  return _URC_END_OF_STACK;
}

// Set while the call site is searched for: a fault in the search reports the error that
// started it, at the address the processor gave.
struct PendingError {
  bool active;
  int32_t number;
  uintptr_t address;
};
PendingError pending = {};

// The code address a run-time error from a signal reports: the interrupted instruction
// when it is the program's own, otherwise the program's call into the code it was in.
uintptr_t ReportedAddress(int32_t number, uintptr_t interrupted) {
  if (IsExecutableCode(interrupted)) return interrupted;
  pending = {true, number, interrupted};
  CallSiteSearch search{interrupted, false, 0};
  _Unwind_Backtrace(VisitFrame, &search);
  pending.active = false;
  return search.callSite != 0 ? search.callSite : interrupted;
}

uintptr_t InstructionPointer(void* context) {
  return static_cast<uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
}

uintptr_t StackPointer(void* context) {
  return static_cast<uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RSP]);
}

// The handler starts with every signal blocked. Faults are let through again, so that a
// fault in an exit procedure becomes a run-time error of its own instead of killing the
// process; the floating-point exceptions are masked for the rest of the way out.
void PrepareForTheEnd() {
  sigset_t faults;
  sigemptyset(&faults);
  for (int signal : kFaultSignals) sigaddset(&faults, signal);
  pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
  feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
}

void OnFault(int signal, siginfo_t* info, void* context) {
  if (pending.active) {
    PrepareForTheEnd();
    RunErrorAt(pending.number, pending.address);
  }
  int32_t number = RunErrorForFault(signal, info->si_code);
  if (signal == SIGSEGV &&
      IsStackOverflow(reinterpret_cast<uintptr_t>(info->si_addr), StackPointer(context))) {
    number = run_error::kStackOverflow;
  }
  uintptr_t address = InstructionPointer(context);
  // A breakpoint instruction reports the instruction after it.
  if (signal == SIGTRAP && info->si_code == SI_KERNEL) address -= 1;
  PrepareForTheEnd();
  RunErrorAt(number, ReportedAddress(number, address));
}

void OnFlavourSignal(int signal, siginfo_t*, void* context) {
  PrepareForTheEnd();
  int32_t number = signalErrors[signal];
  RunErrorAt(number, ReportedAddress(number, InstructionPointer(context)));
}

void Install(int signal, void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigfillset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

int32_t RunErrorForFault(int signal, int code) {
  switch (signal) {
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV:
        case FPE_FLTDIV:
          return run_error::kDivisionByZero;
        case FPE_INTOVF:
          return run_error::kIntegerOverflow;
        case FPE_FLTOVF:
          return run_error::kFloatOverflow;
        case FPE_FLTUND:
          return run_error::kFloatUnderflow;
        case FPE_FLTSUB:
          return run_error::kArrayBounds;
        default:
          return run_error::kFloatInvalid;
      }
    case SIGTRAP:
      return run_error::kBreakpoint;
    case SIGILL:
      return flavour::OtherExceptionNumber(signal, code);
    default:
      return run_error::kAccessViolation;
  }
}

bool IsStackOverflow(uintptr_t faultAddress, uintptr_t stackPointer) {
  uintptr_t distance =
      faultAddress < stackPointer ? stackPointer - faultAddress : faultAddress - stackPointer;
  return distance <= kStackReach;
}

void InstallFaultHandlers() {
  if (codeSegmentCount == 0) dl_iterate_phdr(RecordExecutableCode, nullptr);
  device::InstallAlternateSignalStack();
  for (int signal : kFaultSignals) Install(signal, OnFault);
  ::signal(SIGPIPE, SIG_IGN);
}

void RaiseRunErrorOnSignal(int signal, int32_t number) {
  device::InstallAlternateSignalStack();
  signalErrors[signal] = number;
  Install(signal, OnFlavourSignal);
}

void HoldAsynchronousSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signalErrors[signal] != 0) sigaddset(&held, signal);
  }
  pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

}  // namespace karn

#include "lib/runtime/fault_handlers.h"

#include <fenv.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>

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
  int32_t number = RunErrorForFault(signal, info->si_code);
  if (signal == SIGSEGV &&
      IsStackOverflow(reinterpret_cast<uintptr_t>(info->si_addr), StackPointer(context))) {
    number = run_error::kStackOverflow;
  }
  uintptr_t address = InstructionPointer(context);
  // A breakpoint instruction reports the instruction after it.
  if (signal == SIGTRAP && info->si_code == SI_KERNEL) address -= 1;
  PrepareForTheEnd();
  RunErrorAt(number, address);
}

void OnFlavourSignal(int signal, siginfo_t*, void* context) {
  PrepareForTheEnd();
  RunErrorAt(signalErrors[signal], InstructionPointer(context));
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

#include "lib/runtime/fault_handlers.h"

#include <signal.h>
#include <ucontext.h>

#include <cstdlib>
#include <initializer_list>

#include "lib/runtime/run_error.h"

namespace karn {
namespace {

// Error numbers for the signals that RaiseRunErrorOnSignal registered.
int32_t signalErrors[NSIG] = {};

uintptr_t InterruptedCodeAddress(void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
}

void OnFault(int signal, siginfo_t* info, void* context) {
  RunErrorAt(RunErrorForFault(signal, info->si_code), InterruptedCodeAddress(context));
}

void OnFlavourSignal(int signal, siginfo_t*, void* context) {
  RunErrorAt(signalErrors[signal], InterruptedCodeAddress(context));
}

void Install(int signal, void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigfillset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void InstallAlternateStack() {
  static bool installed = false;
  if (installed) return;
  static char* stackMemory = static_cast<char*>(std::malloc(1 << 16));
  stack_t stack{};
  stack.ss_sp = stackMemory;
  stack.ss_size = 1 << 16;
  sigaltstack(&stack, nullptr);
  installed = true;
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
    case SIGSEGV:
    case SIGBUS:
      return run_error::kAccessViolation;
    case SIGTRAP:
      return run_error::kBreakpoint;
    default:
      return run_error::kAccessViolation;
  }
}

void InstallFaultHandlers() {
  InstallAlternateStack();
  for (int signal : {SIGFPE, SIGSEGV, SIGBUS, SIGTRAP}) Install(signal, OnFault);
  ::signal(SIGPIPE, SIG_IGN);
}

void RaiseRunErrorOnSignal(int signal, int32_t number) {
  InstallAlternateStack();
  signalErrors[signal] = number;
  Install(signal, OnFlavourSignal);
}

}  // namespace karn

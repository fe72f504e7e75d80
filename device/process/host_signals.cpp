#include "device/process/host_signals.h"

#include <fenv.h>
#include <pthread.h>
#include <signal.h>
#include <ucontext.h>

#include "device/process/executable_image.h"
#include "device/process/process.h"
#include "device/process/signal_stack.h"

namespace device {
namespace {

constexpr int kFaultSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP};

// How far from the stack pointer a fault still counts as the stack's own: a push or call
// faults just below it, a new frame's locals lie above it.
constexpr uintptr_t kStackReach = 64 * 1024;

HostSignalHandler handlers[NSIG] = {};
bool caughtAsynchronous[NSIG] = {};

// Set while the call site is searched for: a fault in the search reports the signal that
// started it, at the address the processor gave.
struct PendingSignal {
  bool active;
  HostSignal signal;
};
PendingSignal pending = {};

uintptr_t InstructionPointer(void* context) {
  return static_cast<uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
}

uintptr_t StackPointer(void* context) {
  return static_cast<uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RSP]);
}

// The handler starts with every signal blocked. Faults are let through again, so that a
// fault in what the handler runs is reported in its turn; the floating-point exceptions are
// masked for the rest of the way out.
void PrepareForTheEnd() {
  sigset_t faults;
  sigemptyset(&faults);
  for (int signal : kFaultSignals) sigaddset(&faults, signal);
  pthread_sigmask(SIG_UNBLOCK, &faults, nullptr);
  feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
}

bool IsIgnored(int number) {
  struct sigaction current {};
  return sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void Deliver(const HostSignal& signal) {
  if (handlers[signal.number](signal)) return;
  RunShutdownHooks();  // the terminal is given back before the default action
  ::signal(signal.number, SIG_DFL);
  raise(signal.number);
}

// The address a signal reports: the interrupted instruction when it is the program's own,
// otherwise the program's call into the code it was in.
void DeliverFrom(HostSignal signal, uintptr_t interrupted) {
  signal.codeAddress = interrupted;
  if (!IsExecutableCode(interrupted)) {
    pending = {true, signal};
    uintptr_t callSite = ProgramCallSite(interrupted);
    pending.active = false;
    if (callSite != 0) signal.codeAddress = callSite;
  }
  Deliver(signal);
}

void OnSignal(int number, siginfo_t* info, void* context) {
  PrepareForTheEnd();
  if (pending.active) {
    pending.active = false;
    Deliver(pending.signal);
    return;
  }
  HostSignal signal{number, info->si_code, false, 0};
  if (number == SIGSEGV &&
      IsStackOverflow(reinterpret_cast<uintptr_t>(info->si_addr), StackPointer(context))) {
    signal.stackOverflow = true;
  }
  uintptr_t address = InstructionPointer(context);
  // A breakpoint instruction reports the instruction after it.
  if (number == SIGTRAP && info->si_code == SI_KERNEL) address -= 1;
  DeliverFrom(signal, address);
}

void Install(int number, HostSignalHandler handler) {
  // A signal the process was started with ignored (nohup, trap '' INT) stays ignored.
  if (caughtAsynchronous[number] && IsIgnored(number)) return;
  LearnExecutableImage();
  InstallAlternateSignalStack();
  handlers[number] = handler;
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigfillset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

sigset_t CaughtSignals() {
  sigset_t caught;
  sigemptyset(&caught);
  for (int number = 1; number < NSIG; ++number) {
    if (caughtAsynchronous[number]) sigaddset(&caught, number);
  }
  return caught;
}

}  // namespace

void CatchProcessorFaults(HostSignalHandler handler) {
  for (int number : kFaultSignals) Install(number, handler);
  ::signal(SIGPIPE, SIG_IGN);
}

void CatchSignal(int number, HostSignalHandler handler) {
  caughtAsynchronous[number] = true;
  Install(number, handler);
}

void HoldCaughtSignals() {
  const sigset_t caught = CaughtSignals();
  pthread_sigmask(SIG_BLOCK, &caught, nullptr);
}

bool LetCaughtSignalsThrough() {
  const sigset_t caught = CaughtSignals();
  sigset_t before;
  pthread_sigmask(SIG_UNBLOCK, &caught, &before);
  for (int number = 1; number < NSIG; ++number) {
    if (caughtAsynchronous[number] && sigismember(&before, number) == 1) return true;
  }
  return false;
}

bool IsStackOverflow(uintptr_t faultAddress, uintptr_t stackPointer) {
  uintptr_t distance =
      faultAddress < stackPointer ? stackPointer - faultAddress : faultAddress - stackPointer;
  return distance <= kStackReach;
}

}  // namespace device

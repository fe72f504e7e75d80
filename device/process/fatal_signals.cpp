// The signals whose default action ends the process: the host is given back first.

#include <signal.h>

#include <cerrno>

#include "device/process/process.h"

namespace device {
namespace {

// Every signal that ends the process by default and is not a processor fault (those go to
// the platform's exception service). SIGRTMIN .. SIGRTMAX are added at run time.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGABRT, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                                  SIGSYS,  SIGPWR,  SIGSTKFLT, SIGIO,   SIGPIPE};

void OnEndingSignal(int number) {
  MarkAbnormalEnd();
  RunShutdownHooks();
  ::signal(number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, number);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(number);
}

// Takes a signal over only while it has its default action: one that is ignored stays
// ignored, one that someone catches stays theirs.
void TakeOver(int number) {
  struct sigaction current {};
  if (sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
      (current.sa_flags & SA_SIGINFO) != 0) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigfillset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

}  // namespace

void GiveBackBeforeEndingSignals() {
  const int saved = errno;
  for (int number : kEndingSignals) TakeOver(number);
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) TakeOver(number);
  errno = saved;
}

}  // namespace device

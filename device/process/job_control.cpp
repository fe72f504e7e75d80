#include "device/process/job_control.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>

namespace device {
namespace {

JobControlHook stopHook = nullptr;
JobControlHook resumeHook = nullptr;
JobControlHook sizeHook = nullptr;

void Install(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigfillset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

void OnStop(int) {
  const int saved = errno;
  if (stopHook != nullptr) stopHook();
  // Stop with the default action, here and now; SIGCONT lets the process go on from here.
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &only, nullptr);
  Install(SIGTSTP, OnStop);
  // Going on: continued, or never stopped (the kernel drops the stop of a process group
  // that no shell controls). SIGCONT, if it came, runs the hook again, which does no harm.
  if (resumeHook != nullptr) resumeHook();
  errno = saved;
}

void OnContinue(int) {
  const int saved = errno;
  if (resumeHook != nullptr) resumeHook();
  errno = saved;
}

void OnSizeChange(int) {
  const int saved = errno;
  if (sizeHook != nullptr) sizeHook();
  errno = saved;
}

}  // namespace

void OnStopAndContinue(JobControlHook stop, JobControlHook resume) {
  stopHook = stop;
  resumeHook = resume;
  struct sigaction current {};
  if (sigaction(SIGTSTP, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
    Install(SIGTSTP, OnStop);
  }
  Install(SIGCONT, OnContinue);
}

void OnWindowSizeChange(JobControlHook changed) {
  sizeHook = changed;
  Install(SIGWINCH, OnSizeChange);
}

}  // namespace device

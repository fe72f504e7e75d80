#include "device/process/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace device {
namespace {

constexpr int kMaxHooks = 16;
ShutdownHook hooks[kMaxHooks];
int hookCount = 0;
std::atomic<int> hooksRun{0};
std::atomic<bool> abnormalEnd{false};
std::atomic<ExitReview> exitReview{nullptr};

// How long a report waits for an error stream that takes nothing (a terminal or a pipe that
// nobody reads).
constexpr int kReportStallMs = 300;

// A description of the error stream of the report's own, non-blocking, when it is a
// terminal or a pipe (one that is not read must not hold the process); -1 otherwise.
int NonBlockingErrorStream() {
  struct stat info {};
  if (fstat(STDERR_FILENO, &info) != 0) return -1;
  if (!S_ISFIFO(info.st_mode) && !(S_ISCHR(info.st_mode) && isatty(STDERR_FILENO) == 1)) return -1;
  char path[40];
  snprintf(path, sizeof path, "/proc/self/fd/%d", STDERR_FILENO);
  return open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

// Runs at load, before the program's own constructors (priority 101 is the first a program
// may use), in every program: this file holds the way out that each flavour's exit takes.
[[gnu::constructor(101)]] void HoldClosedStandardDescriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: this one, as those below it are open by now.
    const int held = open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
  }
}

}  // namespace

void AddShutdownHook(ShutdownHook hook) {
  for (int i = 0; i < hookCount; ++i) {
    if (hooks[i] == hook) return;
  }
  // A process that ends by returning from main or by exit() runs the hooks too.
  if (hookCount == 0) {
    std::atexit(RunShutdownHooks);
    GiveBackBeforeEndingSignals();
  }
  if (hookCount < kMaxHooks) hooks[hookCount++] = hook;
}

void RunShutdownHooks() {
  // Hooks registered after a previous run still get their turn.
  int done = hooksRun.exchange(hookCount);
  for (int i = hookCount - 1; i >= done; --i) hooks[i]();
}

void MarkAbnormalEnd() {
  abnormalEnd.store(true);
}

bool IsAbnormalEnd() {
  return abnormalEnd.load();
}

std::ptrdiff_t WriteToHostErrorStream(const void* data, std::size_t length) {
  MarkAbnormalEnd();
  RunShutdownHooks();
  const char* bytes = static_cast<const char*>(data);
  const int own = NonBlockingErrorStream();
  const int fd = own >= 0 ? own : STDERR_FILENO;
  std::size_t written = 0;
  int error = 0;
  while (written < length) {
    ssize_t n = ::write(fd, bytes + written, length - written);
    if (n >= 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    pollfd out{fd, POLLOUT, 0};
    if (errno == EAGAIN && poll(&out, 1, kReportStallMs) > 0) continue;
    error = errno;
    break;
  }
  if (own >= 0) close(own);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return static_cast<std::ptrdiff_t>(written);
}

void EndHostProcess(uint32_t exitCode) {
  if (exitCode != 0) MarkAbnormalEnd();
  RunShutdownHooks();
  if (const ExitReview review = exitReview.exchange(nullptr)) exitCode = review(exitCode);
  ::_exit(static_cast<int>(exitCode & 0xFF));
}

void SetExitReview(ExitReview review) {
  exitReview.store(review);
}

}  // namespace device

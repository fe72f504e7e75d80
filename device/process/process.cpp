#include "device/process/process.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace device {
namespace {

constexpr int kMaxHooks = 16;
ShutdownHook hooks[kMaxHooks];
int hookCount = 0;
std::atomic<int> hooksRun{0};
std::atomic<bool> abnormalEnd{false};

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
  std::size_t written = 0;
  while (written < length) {
    ssize_t n = ::write(STDERR_FILENO, bytes + written, length - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    written += static_cast<std::size_t>(n);
  }
  return static_cast<std::ptrdiff_t>(written);
}

void EndHostProcess(uint32_t exitCode) {
  if (exitCode != 0) MarkAbnormalEnd();
  RunShutdownHooks();
  ::_exit(static_cast<int>(exitCode & 0xFF));
}

}  // namespace device

#include "platform/win32/kernel32_timing.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "device/clock/program_clock.h"
#include "platform/win32/kernel32.h"

namespace win32 {
namespace {

constexpr int64_t kPerformanceFrequency = 10'000'000;
constexpr uint64_t kNanosecondsPerCount = 1'000'000'000u / kPerformanceFrequency;

struct ThreadPriorityState {
  int priority = THREAD_PRIORITY_NORMAL;
  bool baseKnown = false;
  int baseNice = 0;
};
thread_local ThreadPriorityState threadPriority;

const HANDLE kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(~uintptr_t{1});  // -2

bool IsPriorityLevel(int priority) {
  switch (priority) {
    case THREAD_PRIORITY_IDLE:
    case THREAD_PRIORITY_LOWEST:
    case THREAD_PRIORITY_BELOW_NORMAL:
    case THREAD_PRIORITY_NORMAL:
    case THREAD_PRIORITY_ABOVE_NORMAL:
    case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL:
      return true;
    default:
      return false;
  }
}

// Nice offset from the thread's own starting nice value for a priority level.
int NiceOffset(int priority) {
  switch (priority) {
    case THREAD_PRIORITY_TIME_CRITICAL:
      return -20;
    case THREAD_PRIORITY_HIGHEST:
      return -10;
    case THREAD_PRIORITY_ABOVE_NORMAL:
      return -5;
    case THREAD_PRIORITY_BELOW_NORMAL:
      return 5;
    case THREAD_PRIORITY_LOWEST:
      return 10;
    case THREAD_PRIORITY_IDLE:
      return 19;
    default:
      return 0;
  }
}

void ApplyHostNice(ThreadPriorityState& state) {
  id_t thread = static_cast<id_t>(::syscall(SYS_gettid));
  if (!state.baseKnown) {
    errno = 0;
    int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno != 0) return;
    state.baseNice = nice;
    state.baseKnown = true;
  }
  int target = state.baseNice + NiceOffset(state.priority);
  if (target < -20) target = -20;
  if (target > 19) target = 19;
  // Without the right to raise it the host keeps the old value; the level is still kept.
  ::setpriority(PRIO_PROCESS, thread, target);
}

}  // namespace

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  const bool present = device::ProgramClock().HasHighResolutionCounter();
  frequency->QuadPart = present ? kPerformanceFrequency : 0;
  return present ? TRUE : FALSE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!device::ProgramClock().HasHighResolutionCounter()) {
    count->QuadPart = 0;
    return FALSE;
  }
  count->QuadPart =
      static_cast<int64_t>(device::ProgramClock().MonotonicNanoseconds() / kNanosecondsPerCount);
  return TRUE;
}

HANDLE GetCurrentThread() {
  return kCurrentThreadPseudoHandle;
}

int GetThreadPriority(HANDLE thread) {
  if (thread != kCurrentThreadPseudoHandle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return THREAD_PRIORITY_ERROR_RETURN;
  }
  return threadPriority.priority;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  if (thread != kCurrentThreadPseudoHandle) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!IsPriorityLevel(priority)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  threadPriority.priority = priority;
  ApplyHostNice(threadPriority);
  return TRUE;
}

void Sleep(DWORD milliseconds) {
  device::ProgramClock().SleepMilliseconds(milliseconds);
}

}  // namespace win32

#pragma once
// kernel32 performance counter, thread priority and sleep.
//
// The performance counter runs at 10 MHz, as on current Windows, derived from the host's
// monotonic clock. Thread priorities are kept per thread; raising one also asks the host
// scheduler for precedence where it allows that, and a refusal there is not an error
// (the priority is advisory).

#include "platform/win32/types.h"

namespace win32 {

union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  int64_t QuadPart;
};

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;
constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// Counts per second of the performance counter; FALSE (frequency 0) when there is none.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// The performance counter's count; FALSE when there is none.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);

// The pseudo-handle that stands for the calling thread.
HANDLE GetCurrentThread();

// The calling thread's priority, or THREAD_PRIORITY_ERROR_RETURN for any handle other than
// the current-thread pseudo-handle.
int GetThreadPriority(HANDLE thread);

// Sets the calling thread's priority to one of the THREAD_PRIORITY_ levels.
BOOL SetThreadPriority(HANDLE thread, int priority);

// Suspends the calling thread for the given milliseconds.
void Sleep(DWORD milliseconds);

}  // namespace win32

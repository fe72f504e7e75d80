// The Win32 copy: the performance counter as the time base (timeGetTime × 100 at 100000
// counts per second without one), timeGetTime for the timers, time-critical priority
// during a measurement.

#include "lib/timing/time_base_win32.h"
#include "lib/runtime/flavour_mark.h"
#include "lib/timing/time_base.h"
#include "platform/win32/kernel32_timing.h"
#include "platform/win32/winmm.h"

// A module of the Win32 flavour (lib/runtime/flavour_mark.h).
[[gnu::used]] static constexpr const char* kFlavourMark = &karn_flavour_win32;

namespace karn {

// Filled after calibration; the measurements query the frequency themselves.
uint64_t PerfCounterFrequency = 0;
bool PerfCounterPresent = false;

namespace {

constexpr uint64_t kFallbackFrequency = 100000;

}  // namespace

// Besides answering the frequency, this sets the flag by which ReadTimeBase picks its counter, so
// that counts and frequency belong together.
void GetTimeBaseFrequency(uint64_t& destination) {
  win32::LARGE_INTEGER frequency{};
  if (win32::QueryPerformanceFrequency(&frequency) != 0) {
    PerfCounterPresent = true;
    destination = static_cast<uint64_t>(frequency.QuadPart);
  } else {
    PerfCounterPresent = false;
    destination = kFallbackFrequency;
  }
}

void ReadTimeBase(uint64_t& destination) {
  if (PerfCounterPresent) {
    win32::LARGE_INTEGER count{};
    win32::QueryPerformanceCounter(&count);
    destination = static_cast<uint64_t>(count.QuadPart);
  } else {
    // Cut to 32 bits, so differences of low words stay right when the product wraps. The count
    // moves at least 100 at a time, one millisecond.
    destination = static_cast<uint32_t>(win32::timeGetTime() * 100u);
  }
}

uint32_t GetMillisecondCount() {
  return win32::timeGetTime();
}

void SleepMilliseconds(uint32_t milliseconds) {
  win32::Sleep(milliseconds);
}

int32_t RaiseMeasurementPriority() {
  int32_t saved = win32::GetThreadPriority(win32::GetCurrentThread());
  // The error value doubles as a mark: the priority is then left unchanged here, and
  // RestoreMeasurementPriority, given the same value, does nothing either.
  if (saved != win32::THREAD_PRIORITY_ERROR_RETURN) {
    win32::SetThreadPriority(win32::GetCurrentThread(), win32::THREAD_PRIORITY_TIME_CRITICAL);
  }
  return saved;
}

void RestoreMeasurementPriority(int32_t saved) {
  if (saved != win32::THREAD_PRIORITY_ERROR_RETURN) {
    win32::SetThreadPriority(win32::GetCurrentThread(), saved);
  }
}

void RecordTimeBaseAfterCalibration() {
  win32::LARGE_INTEGER frequency{};
  // Asked again because a calibration that finds the clock already measured never calls
  // GetTimeBaseFrequency, and the flag would otherwise keep its old value.
  PerfCounterPresent = win32::QueryPerformanceFrequency(&frequency) != 0;
  PerfCounterFrequency = static_cast<uint64_t>(frequency.QuadPart);
}

}  // namespace karn

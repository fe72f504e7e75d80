#pragma once
// The host clock device: a monotonic time source and a sleep. The platform layers derive
// every counter they offer (millisecond counter, 10-microsecond time base, performance
// counter) from it, so a test that installs a FakeClock (fake_clock.h) controls all of them at
// once.

#include <cstdint>

namespace device {

class Clock {
 public:
  virtual ~Clock() = default;
  // Nanoseconds since an arbitrary fixed origin; never goes back.
  virtual uint64_t MonotonicNanoseconds() = 0;
  // Suspends the caller for at least the given time.
  virtual void SleepMilliseconds(uint32_t milliseconds) = 0;
  // Whether the machine has a high-resolution counter for a performance counter (the host
  // has; a fake may play a machine without).
  virtual bool HasHighResolutionCounter() { return true; }
};

// The clock the platform layers read: the host clock unless a test installed another.
Clock& CurrentClock();

// Installs a clock (a fake in tests); nullptr puts the host clock back. The rules of
// device::DeviceSlot hold.
void InstallClock(Clock* clock);

// The current clock's time, in nanoseconds and in whole milliseconds.
inline uint64_t NowNanoseconds() {
  return CurrentClock().MonotonicNanoseconds();
}
inline uint64_t NowMilliseconds() {
  return NowNanoseconds() / 1'000'000u;
}

// CLOCK_MONOTONIC and nanosleep.
class HostClock final : public Clock {
 public:
  uint64_t MonotonicNanoseconds() override;
  void SleepMilliseconds(uint32_t milliseconds) override;
};

}  // namespace device

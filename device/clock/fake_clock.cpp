#include "device/clock/fake_clock.h"

namespace device {

uint64_t FakeClock::MonotonicNanoseconds() {
  ++readings_;
  if (reading_hook_) reading_hook_(*this);
  now_ns_ += step_per_reading_ns_;
  return now_ns_;
}

void FakeClock::SleepMilliseconds(uint32_t milliseconds) {
  sleeps_ms_.push_back(milliseconds);
  now_ns_ += static_cast<uint64_t>(milliseconds) * 1'000'000u;
}

}  // namespace device

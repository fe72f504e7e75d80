/*
 * Simulates time by moving a counter on readings and sleeps, without really waiting.
 */
#include "device/clock/fake_clock.h"

namespace device {

uint64_t FakeClock::MonotonicNanoseconds() {
  ++readings_;
  // The hook runs before the step is added, so the returned time includes both.
  if (readingHook_) readingHook_(*this);
  nowNs_ += stepPerReadingNs_;
  return nowNs_;
}

void FakeClock::SleepMilliseconds(uint32_t milliseconds) {
  sleepsMs_.push_back(milliseconds);
  nowNs_ += static_cast<uint64_t>(milliseconds) * 1'000'000u;
  if (sleepHook_) sleepHook_(*this);
}

}  // namespace device

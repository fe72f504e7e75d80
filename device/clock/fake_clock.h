#pragma once
// A clock for tests; linked by tests only (karn_device_clock_fake).

#include <cstdint>
#include <functional>
#include <vector>

#include "device/clock/clock.h"

namespace device {

// A clock that moves only when told to. Every reading can advance it by a fixed step, a
// sleep advances it by the time slept, and a hook can script each reading.
class FakeClock final : public Clock {
 public:
  uint64_t MonotonicNanoseconds() override;
  void SleepMilliseconds(uint32_t milliseconds) override;

  bool HasHighResolutionCounter() override { return high_resolution_counter_; }

  void SetHighResolutionCounter(bool present) { high_resolution_counter_ = present; }
  void SetNanoseconds(uint64_t now) { now_ns_ = now; }
  void SetMilliseconds(uint64_t now_ms) { now_ns_ = now_ms * 1'000'000; }
  void AdvanceNanoseconds(uint64_t delta) { now_ns_ += delta; }
  void AdvanceMilliseconds(uint64_t delta_ms) { now_ns_ += delta_ms * 1'000'000; }
  // Each reading first advances the clock by this much (0: the clock stands still).
  void SetStepPerReading(uint64_t step_ns) { step_per_reading_ns_ = step_ns; }
  // Called before each reading with the clock, so a test can script its course.
  void SetReadingHook(std::function<void(FakeClock&)> hook) { reading_hook_ = std::move(hook); }

  uint64_t Nanoseconds() const { return now_ns_; }
  uint64_t Readings() const { return readings_; }
  const std::vector<uint32_t>& Sleeps() const { return sleeps_ms_; }

 private:
  uint64_t now_ns_ = 0;
  bool high_resolution_counter_ = true;
  uint64_t step_per_reading_ns_ = 0;
  uint64_t readings_ = 0;
  std::function<void(FakeClock&)> reading_hook_;
  std::vector<uint32_t> sleeps_ms_;
};

}  // namespace device

#pragma once
// A clock for tests; linked by tests only (karn_device_clock_fake).

#include <cstdint>
#include <functional>
#include <vector>

#include "device/clock/clock.h"

namespace device {

// A clock that moves only when told to. Every reading can advance it by a fixed step, a
// sleep advances it by the time slept, and hooks can script each reading and each sleep.
class FakeClock final : public Clock {
 public:
  uint64_t MonotonicNanoseconds() override;
  void SleepMilliseconds(uint32_t milliseconds) override;

  bool HasHighResolutionCounter() override { return highResolutionCounter_; }

  void SetHighResolutionCounter(bool present) { highResolutionCounter_ = present; }
  void SetNanoseconds(uint64_t now) { nowNs_ = now; }
  void SetMilliseconds(uint64_t nowMs) { nowNs_ = nowMs * 1'000'000; }
  void AdvanceNanoseconds(uint64_t delta) { nowNs_ += delta; }
  void AdvanceMilliseconds(uint64_t deltaMs) { nowNs_ += deltaMs * 1'000'000; }
  // Each reading first advances the clock by this much (0: the clock stands still).
  void SetStepPerReading(uint64_t stepNs) { stepPerReadingNs_ = stepNs; }
  // Called before each reading with the clock, so a test can script its course.
  void SetReadingHook(std::function<void(FakeClock&)> hook) { readingHook_ = std::move(hook); }
  // Called after each sleep with the clock.
  void SetSleepHook(std::function<void(FakeClock&)> hook) { sleepHook_ = std::move(hook); }

  uint64_t Nanoseconds() const { return nowNs_; }
  uint64_t Readings() const { return readings_; }
  const std::vector<uint32_t>& Sleeps() const { return sleepsMs_; }

 private:
  uint64_t nowNs_ = 0;
  bool highResolutionCounter_ = true;
  uint64_t stepPerReadingNs_ = 0;
  uint64_t readings_ = 0;
  std::function<void(FakeClock&)> readingHook_;
  std::function<void(FakeClock&)> sleepHook_;
  std::vector<uint32_t> sleepsMs_;
};

}  // namespace device

#pragma once
// A scripted processor for tests: identification leaves answer whatever the test set, the
// ID and alignment-check flags are changeable or fixed, the 16-bit division keeps or
// changes the zero flag, and the time-stamp counter is set, stepped, or runs at a given
// rate against a FakeClock.

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <string_view>

#include "device/clock/fake_clock.h"
#include "platform/x86/processor.h"

namespace x86 {

class FakeProcessor final : public Processor {
 public:
  CpuidRegisters Cpuid(uint32_t leaf) override;
  FlagsProbe InvertFlags(uint32_t mask) override;
  FlagsProbe InvertFlagsOnAlignedStack(uint32_t mask) override;
  bool ZeroFlagAfterDivision() override;
  uint64_t ReadTimeStampCounter() override;

  // A leaf that was never set answers zeros in all four registers.
  void SetLeaf(uint32_t leaf, CpuidRegisters registers) { leaves_[leaf] = registers; }
  // Leaf 0: the highest basic leaf and the 12-character vendor text (EBX, EDX, ECX).
  void SetVendor(std::string_view vendor, uint32_t highestLeaf);
  // Leaf 1: family and model in EAX, the feature flags in EDX.
  void SetSignature(uint32_t family, uint32_t model, uint32_t featureFlags);

  // Whether a write can change the ID flag (a processor with CPUID) and the
  // alignment-check flag (anything after the 80386). Both start changeable.
  void SetIdFlagChangeable(bool changeable) { idChangeable_ = changeable; }
  void SetAlignFlagChangeable(bool changeable) { alignChangeable_ = changeable; }
  // The next probes of the ID flag take their changeability from this list, in order;
  // after it the setting above holds again.
  void QueueIdFlagChangeable(std::initializer_list<bool> answers) {
    idAnswers_.insert(idAnswers_.end(), answers);
  }
  // Intel processors change the zero flag on division (the default); some others keep it.
  void SetDivisionKeepsZeroFlag(bool keeps) { divisionKeepsZero_ = keeps; }

  // The counter holds this value until told otherwise.
  void SetTimeStampCounter(uint64_t value) { tsc_ = value; }
  // Each reading first advances the counter by this much.
  void SetTscStepPerReading(uint64_t step) { tscStep_ = step; }
  // From now on the counter also advances with the clock's time at `hz` cycles per second
  // (elapsed ns × MHz / 1000). The rate may be changed at any time; the counter stays
  // continuous. The clock is looked at, never read, so its readings stay the test's own.
  void FollowClock(const device::FakeClock& clock, uint64_t hz);
  void SetClockRate(uint64_t hz) { hz_ = hz; }

  uint32_t Flags() const { return flags_; }
  uint64_t CpuidCount() const { return cpuidCount_; }
  uint64_t TscReadings() const { return tscReadings_; }

 private:
  FlagsProbe Probe(uint32_t mask);

  std::map<uint32_t, CpuidRegisters> leaves_;
  uint32_t flags_ = 0x202;  // IF and the reserved bit 1, as user code sees them
  bool idChangeable_ = true;
  bool alignChangeable_ = true;
  std::deque<bool> idAnswers_;
  bool divisionKeepsZero_ = false;
  uint64_t cpuidCount_ = 0;

  uint64_t tsc_ = 0;
  uint64_t tscStep_ = 0;
  uint64_t tscReadings_ = 0;
  const device::FakeClock* clock_ = nullptr;
  uint64_t hz_ = 0;
  uint64_t lastNs_ = 0;
  uint64_t cycleRemainder_ = 0;  // fraction of a cycle, in units of 1/1e9
};

}  // namespace x86

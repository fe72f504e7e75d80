/*
 * Plays a processor from values set beforehand: CPUID leaves, flag bits that may refuse to flip,
 * and a time stamp counter that advances by a step, a fake clock or both. The flag calls share one
 * flags word, so what one leaves behind is where the next begins.
 */
#include "platform/x86/fake_processor.h"

#include <cstring>

namespace x86 {

CpuidRegisters FakeProcessor::Cpuid(uint32_t leaf) {
  // Counts the query even when the leaf was not set and default registers are returned.
  ++cpuidCount_;
  auto it = leaves_.find(leaf);
  return it != leaves_.end() ? it->second : CpuidRegisters{};
}

FlagsProbe FakeProcessor::Probe(uint32_t mask) {
  FlagsProbe probe;
  probe.before = flags_;
  uint32_t written = flags_ ^ mask;
  uint32_t fixed = 0;
  bool idChangeable = idChangeable_;
  // Queued answers are used up one for each probe that includes the ID flag; once they run out,
  // idChangeable_ decides again.
  if ((mask & kIdFlag) != 0 && !idAnswers_.empty()) {
    idChangeable = idAnswers_.front();
    idAnswers_.pop_front();
  }
  if (!idChangeable) fixed |= kIdFlag;
  if (!alignChangeable_) fixed |= kAlignmentCheckFlag;
  // Fixed bits keep their old value. Flags 0101 with mask 0011 and bit 0 fixed become 0111: only
  // bit 1 flips.
  flags_ = (written & ~fixed) | (flags_ & fixed);
  probe.after = flags_;
  return probe;
}

FlagsProbe FakeProcessor::InvertFlags(uint32_t mask) {
  return Probe(mask);
}

FlagsProbe FakeProcessor::InvertFlagsOnAlignedStack(uint32_t mask) {
  FlagsProbe probe = Probe(mask);
  // Restores the flags, whereas InvertFlags leaves its change in place.
  flags_ = probe.before;
  return probe;
}

bool FakeProcessor::ZeroFlagAfterDivision() {
  flags_ |= kZeroFlag;
  if (!divisionKeepsZero_) flags_ &= ~kZeroFlag;  // 0x5555 / 2 = 0x2AAA, not zero
  return (flags_ & kZeroFlag) != 0;
}

uint64_t FakeProcessor::ReadTimeStampCounter() {
  ++tscReadings_;
  tsc_ += tscStep_;
  if (clock_ != nullptr) {
    uint64_t now = clock_->Nanoseconds();
    // The remainder carries over, so short intervals lose no cycles: at 3 Hz, two steps of
    // 500,000,000 ns give 1 and then 2 cycles. The product needs 128 bits: 10 seconds at 3 GHz is
    // already 3e19, beyond 64 bits.
    unsigned __int128 scaled =
        static_cast<unsigned __int128>(now - lastNs_) * hz_ + cycleRemainder_;
    lastNs_ = now;
    tsc_ += static_cast<uint64_t>(scaled / 1'000'000'000u);
    cycleRemainder_ = static_cast<uint64_t>(scaled % 1'000'000'000u);
  }
  return tsc_;
}

void FakeProcessor::FollowClock(const device::FakeClock& clock, uint64_t hz) {
  // Keeps a pointer, so the clock must outlive its use here.
  clock_ = &clock;
  hz_ = hz;
  lastNs_ = clock.Nanoseconds();
  cycleRemainder_ = 0;
}

void FakeProcessor::SetVendor(std::string_view vendor, uint32_t highestLeaf) {
  char text[12] = {};
  std::memcpy(text, vendor.data(), vendor.size() < 12 ? vendor.size() : 12);
  CpuidRegisters r;
  r.eax = highestLeaf;
  // CPUID leaf 0 spells the vendor in the order EBX, EDX, ECX; shorter names are padded with
  // zeros.
  std::memcpy(&r.ebx, text, 4);
  std::memcpy(&r.edx, text + 4, 4);
  std::memcpy(&r.ecx, text + 8, 4);
  leaves_[0] = r;
}

void FakeProcessor::SetSignature(uint32_t family, uint32_t model, uint32_t featureFlags) {
  CpuidRegisters r;
  // Family 6, model 8 gives 0x680.
  r.eax = ((family & 0xF) << 8) | ((model & 0xF) << 4);
  r.edx = featureFlags;
  leaves_[1] = r;
}

}  // namespace x86

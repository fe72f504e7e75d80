#pragma once
// The processor in a replay: each answer as the recorded run's processor gave it, the
// time-stamp counter's readings as the recorded run read them. A call that asks another leaf
// or mask than the recorded run did is a difference, answered as recorded.

#include <string>

#include "device/recording/counter_stream.h"
#include "device/recording/recorded_answers.h"
#include "device/recording/recording.h"
#include "platform/x86/processor.h"

namespace x86 {

class ProcessorPlayer final : public Processor {
 public:
  // Takes the processor's lines of the recording; a line it cannot read refuses the replay.
  explicit ProcessorPlayer(device::Recording& recording);
  CpuidRegisters Cpuid(uint32_t leaf) override;
  FlagsProbe InvertFlags(uint32_t mask) override;
  FlagsProbe InvertFlagsOnAlignedStack(uint32_t mask) override;
  bool ZeroFlagAfterDivision() override;
  uint64_t ReadTimeStampCounter() override;

 private:
  // The recorded answer of a call whose first value is what was asked (leaf, mask).
  const std::vector<uint64_t>* Answer(device::RecordedAnswers& answers, const char* call,
                                      uint32_t asked);
  FlagsProbe Probe(device::RecordedAnswers& answers, const char* call, uint32_t mask);

  device::Recording& recording_;
  device::RecordedAnswers cpuid_;
  device::RecordedAnswers flags_;
  device::RecordedAnswers alignedFlags_;
  device::RecordedAnswers division_;
  device::ReplayedCounter tsc_;
};

}  // namespace x86

#pragma once
// The processor while the program's input is recorded: every answer of the processor behind
// it written down ("a cpuid", "a flags", "a aligned-flags", "a division-zero-flag" lines),
// and the time-stamp counter's readings along a line within kTscTolerance ("c tsc" lines,
// device/recording/counter_model.h).

#include "device/recording/counter_stream.h"
#include "device/recording/recording_writer.h"
#include "platform/x86/processor.h"

namespace x86 {

// How far a recorded run's time-stamp counter may lie from the processor's: about 100 ns
// of a processor of a few GHz, far below what a measurement of its speed resolves.
constexpr uint64_t kTscTolerance = 2048;

class ProcessorRecorder final : public Processor {
 public:
  ProcessorRecorder(device::RecordingWriter& writer, Processor& processor)
      : writer_(writer), processor_(processor), tsc_(writer, "tsc", kTscTolerance) {}
  CpuidRegisters Cpuid(uint32_t leaf) override;
  FlagsProbe InvertFlags(uint32_t mask) override;
  FlagsProbe InvertFlagsOnAlignedStack(uint32_t mask) override;
  bool ZeroFlagAfterDivision() override;
  uint64_t ReadTimeStampCounter() override {
    return tsc_.Answer(processor_.ReadTimeStampCounter());
  }

 private:
  device::RecordingWriter& writer_;
  Processor& processor_;
  device::RecordedCounter tsc_;
};

}  // namespace x86

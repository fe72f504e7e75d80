#pragma once
// The program's clock while its input is recorded: the readings of the clock behind it,
// answered along a line within kClockToleranceNs ("c clock" lines,
// device/recording/counter_model.h); whether the machine has a high-resolution counter as
// the answer "a high-resolution-counter", once (it does not change).

#include <mutex>

#include "device/clock/clock.h"
#include "device/recording/counter_stream.h"
#include "device/recording/recording_writer.h"

namespace device {

// How far a recorded run's clock may lie from the host's: far below what any counter the
// program reads resolves (10 microseconds), far above what a reading costs.
constexpr uint64_t kClockToleranceNs = 1000;

class ClockRecorder final : public Clock {
 public:
  ClockRecorder(RecordingWriter& writer, Clock& clock)
      : writer_(writer), clock_(clock), readings_(writer, "clock", kClockToleranceNs) {}
  uint64_t MonotonicNanoseconds() override {
    return readings_.Answer(clock_.MonotonicNanoseconds());
  }
  void SleepMilliseconds(uint32_t milliseconds) override { clock_.SleepMilliseconds(milliseconds); }
  bool HasHighResolutionCounter() override;

 private:
  RecordingWriter& writer_;
  Clock& clock_;
  RecordedCounter readings_;
  std::mutex mutex_;
  int highResolution_ = -1;  // the answer, once asked
};

}  // namespace device

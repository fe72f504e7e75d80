#pragma once
// The program's clock in a replay: each reading answered as the recorded run's was (its
// "c clock" lines), the replay paced by the readings the recording wrote down; sleeps take
// the time the replay's speed gives them (none at speed 0).

#include <mutex>

#include "device/clock/clock.h"
#include "device/recording/counter_stream.h"
#include "device/recording/recorded_answers.h"
#include "device/recording/recording.h"

namespace device {

class ClockPlayer final : public Clock {
 public:
  // Takes the clock's lines of the recording; a line it cannot read refuses the replay.
  explicit ClockPlayer(Recording& recording);
  uint64_t MonotonicNanoseconds() override;
  void SleepMilliseconds(uint32_t milliseconds) override;
  bool HasHighResolutionCounter() override;

 private:
  Recording& recording_;
  ReplayedCounter readings_;
  // Asked once: the machine's counter does not come or go.
  RecordedAnswers highResolutionAnswers_;
  std::mutex mutex_;
  bool started_ = false;
  uint64_t first_ = 0;  // the first reading, where the replay's time begins
  int highResolution_ = -1;
};

}  // namespace device

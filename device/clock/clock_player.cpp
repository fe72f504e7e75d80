/*
 * Answers clock readings from a recording and paces the replay by the time since the first
 * reading, which is kept under the lock.
 */
#include "device/clock/clock_player.h"

namespace device {

ClockPlayer::ClockPlayer(Recording& recording)
    : recording_(recording),
      readings_(recording, "clock", "the clock"),
      highResolutionAnswers_(recording, "high-resolution-counter", 1, 1) {}

uint64_t ClockPlayer::MonotonicNanoseconds() {
  bool writtenDown = false;
  const uint64_t answer = readings_.Answer(writtenDown);
  uint64_t first = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) {
      started_ = true;
      first_ = answer;
    }
    first = first_;
  }
  // Nanoseconds become seconds: a first reading of 5000000000 and one of 7500000000 give 2.5.
  if (writtenDown) recording_.Pace(static_cast<double>(answer - first) / 1e9);
  return answer;
}

void ClockPlayer::SleepMilliseconds(uint32_t milliseconds) {
  // Also keeps the division below from a zero divisor; at speed 2, 1000 ms becomes 500.
  if (recording_.Speed() <= 0) return;
  HostClock().SleepMilliseconds(static_cast<uint32_t>(milliseconds / recording_.Speed()));
}

bool ClockPlayer::HasHighResolutionCounter() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (highResolution_ < 0) {
    const std::vector<uint64_t>* answer = highResolutionAnswers_.Next();
    // Without a recorded answer the counter counts as present.
    highResolution_ = answer != nullptr ? static_cast<int>((*answer)[0]) : 1;
  }
  return highResolution_ == 1;
}

}  // namespace device

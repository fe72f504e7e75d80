#include "device/pacing/frame_answers.h"

namespace device {

bool FrameAnswers::MaySend(uint64_t nowMs) {
  if (unanswered_.load() < kFramesAhead || mute_.load()) return true;
  if (nowMs - lastSignMs_.load() < kLostAnswerMs) return false;
  if (everAnswered_.load()) {
    unanswered_.store(0);
  } else {
    mute_.store(true);
  }
  return true;
}

void FrameAnswers::Sent(uint64_t nowMs) {
  unanswered_.fetch_add(1);
  lastSignMs_.store(nowMs);
}

void FrameAnswers::Answered(uint64_t count, uint64_t nowMs) {
  if (count == 0) return;
  everAnswered_.store(true);
  mute_.store(false);
  lastSignMs_.store(nowMs);
  int unanswered = unanswered_.load();
  // An answer to a frame given up on finds nothing to take away.
  int left = count >= static_cast<uint64_t>(unanswered) ? 0 : unanswered - static_cast<int>(count);
  while (!unanswered_.compare_exchange_weak(unanswered, left)) {
    left = count >= static_cast<uint64_t>(unanswered) ? 0 : unanswered - static_cast<int>(count);
  }
}

int32_t FrameAnswers::MillisecondsUntilLost(uint64_t nowMs) const {
  if (unanswered_.load() == 0 || mute_.load()) return -1;
  const uint64_t since = nowMs - lastSignMs_.load();
  return since >= kLostAnswerMs ? 0 : static_cast<int32_t>(kLostAnswerMs - since);
}

}  // namespace device

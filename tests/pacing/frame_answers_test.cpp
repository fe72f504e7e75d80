#include "device/pacing/frame_answers.h"

#include <gtest/gtest.h>

namespace device {
namespace {

constexpr uint64_t kLost = FrameAnswers::kLostAnswerMs;

// Sends frames at `nowMs` while they may go, as many as may be unanswered at most.
void FillUp(FrameAnswers& answers, uint64_t nowMs) {
  for (int frame = 0; frame < FrameAnswers::kFramesAhead && answers.MaySend(nowMs); ++frame) {
    answers.Sent(nowMs);
  }
}

// A terminal that answered the questions asked at start holds frames back from the first
// one: a first frame slower than the lost-answer time (a large page over a slow link) does
// not make it one that never answers.
TEST(FrameAnswers, ATerminalThatAnsweredAtStartHoldsFramesFromTheFirst) {
  FrameAnswers known;
  known.AnsweredBefore();
  FillUp(known, 0);
  EXPECT_EQ(known.Unanswered(), FrameAnswers::kFramesAhead);
  EXPECT_FALSE(known.MaySend(kLost - 1));
  EXPECT_TRUE(known.MaySend(kLost));  // the answers count as lost, once
  FillUp(known, kLost);
  EXPECT_FALSE(known.MaySend(kLost + 1));  // ... and frames are held back again

  // Without the answer at start the same terminal counts as one that never answers.
  FrameAnswers unknown;
  FillUp(unknown, 0);
  EXPECT_TRUE(unknown.MaySend(kLost));
  for (int frame = 0; frame < 2 * FrameAnswers::kFramesAhead; ++frame) {
    unknown.Sent(kLost);
    EXPECT_TRUE(unknown.MaySend(kLost + 1));
  }
}

}  // namespace
}  // namespace device

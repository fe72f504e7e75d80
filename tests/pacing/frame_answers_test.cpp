// Frames held back while the viewer has not shown the ones before, on a clock the test runs.

#include "device/pacing/frame_answers.h"

#include <gtest/gtest.h>

namespace karn::testing {
namespace {

using device::FrameAnswers;

constexpr uint64_t kLost = FrameAnswers::kLostAnswerMs;
constexpr int kAhead = FrameAnswers::kFramesAhead;

// Sends frames at `nowMs` while they may go; answers how many went.
int FillUp(FrameAnswers& answers, uint64_t nowMs) {
  int sent = 0;
  for (; sent < 4 * kAhead && answers.MaySend(nowMs); ++sent) answers.Sent(nowMs);
  return sent;
}

// A viewer that answered once: its first request answered at once.
void AnswerFirst(FrameAnswers& answers) {
  answers.Sent(0);
  answers.Answered(1, 1);
}

TEST(FrameAnswers, HoldsFramesWhileTwoAreUnansweredAndGoesOnWhenOneIsLost) {
  FrameAnswers answers;
  AnswerFirst(answers);
  EXPECT_EQ(FillUp(answers, 10), kAhead);
  EXPECT_FALSE(answers.MaySend(10 + kLost - 1));
  EXPECT_EQ(answers.MillisecondsUntilLost(10 + kLost - 1), 1);
  answers.Answered(1, 20);
  EXPECT_EQ(FillUp(answers, 20), 1);
  EXPECT_EQ(answers.MillisecondsUntilLost(20), static_cast<int32_t>(kLost));
  EXPECT_TRUE(answers.MaySend(20 + kLost));  // given up on
  EXPECT_EQ(answers.Unanswered(), 0);
  EXPECT_EQ(answers.AnswersToCome(), 2u);  // ... but still awaited on the way out
}

// The answers to frames given up on come late over a slow link: each takes away nothing from
// the frames sent after the give-up, and the lost-answer time grows to what the link needs.
TEST(FrameAnswers, LateAnswersToFramesGivenUpOnAreNotTakenForNewOnes) {
  FrameAnswers answers;
  AnswerFirst(answers);
  EXPECT_EQ(FillUp(answers, 100), kAhead);  // a large first screen, 7 s on the way
  EXPECT_TRUE(answers.MaySend(100 + kLost));
  EXPECT_EQ(FillUp(answers, 100 + kLost), kAhead);
  answers.Answered(kAhead, 7'100);  // the given-up frames' answers
  EXPECT_EQ(answers.Unanswered(), kAhead);
  EXPECT_FALSE(answers.MaySend(7'100));
  EXPECT_EQ(answers.LostAfterMs(), 2u * 7'000u);
  EXPECT_FALSE(answers.MaySend(7'100 + 2 * kLost));
  answers.Answered(1, 7'200);
  EXPECT_EQ(answers.Unanswered(), kAhead - 1);
  EXPECT_TRUE(answers.MaySend(7'200));
}

TEST(FrameAnswers, AnswersMissingAtTheNextGiveUpWereLostForGood) {
  FrameAnswers answers;
  AnswerFirst(answers);
  FillUp(answers, 0);
  ASSERT_TRUE(answers.MaySend(kLost));  // give-up 1: two answers awaited
  FillUp(answers, kLost);
  ASSERT_TRUE(answers.MaySend(2 * kLost));  // give-up 2: the first two never came
  EXPECT_EQ(answers.AnswersToCome(), static_cast<uint64_t>(kAhead));
  FillUp(answers, 2 * kLost);
  answers.Answered(1, 2 * kLost + 5);  // an answer to a frame of give-up 2 ...
  answers.Answered(1, 2 * kLost + 6);
  answers.Answered(1, 2 * kLost + 7);  // ... and one to the newest frames
  EXPECT_EQ(answers.Unanswered(), kAhead - 1);
}

TEST(FrameAnswers, AViewerThatNeverAnswersIsNotHeldBack) {
  FrameAnswers answers;
  EXPECT_EQ(FillUp(answers, 0), kAhead);
  EXPECT_FALSE(answers.MaySend(kLost - 1));
  EXPECT_TRUE(answers.MaySend(kLost));
  for (int frame = 0; frame < 3 * kAhead; ++frame) {
    answers.Sent(kLost + 300 * static_cast<uint64_t>(frame));
    EXPECT_TRUE(answers.MaySend(kLost + 300 * static_cast<uint64_t>(frame)));
  }
  EXPECT_EQ(answers.MillisecondsUntilLost(9 * kLost), -1);
  // It is asked now and then, not at every frame: it might start answering.
  const uint64_t last = kLost + 300 * (3 * kAhead - 1);
  EXPECT_FALSE(answers.ShouldAsk(last + 1, 100));
  EXPECT_TRUE(answers.ShouldAsk(last + FrameAnswers::kAskEveryMs, 100));
  answers.Answered(1, last + 10);
  EXPECT_EQ(answers.Unanswered(), 3 * kAhead + kAhead - 1);
  EXPECT_FALSE(answers.MaySend(last + 10));  // held back from now on
}

TEST(FrameAnswers, AViewerThatKeepsUpIsAskedNowAndThenASlowOneEveryFrame) {
  struct Case {
    const char* name;
    uint64_t answerDelayMs;  // of the last request
    uint64_t sinceRequestMs;
    size_t frameBytes;
    bool asks;
  };
  const Case cases[] = {
      {"keeps up, small frame", 1, 17, 200, false},
      {"keeps up, a while since the last request", 1, FrameAnswers::kAskEveryMs, 200, true},
      {"keeps up, a large frame", 1, 17, FrameAnswers::kAskBytes, true},
      {"answers slower than a frame", FrameAnswers::kKeepsUpMs + 1, 17, 200, true},
  };
  for (const Case& c : cases) {
    FrameAnswers answers;
    answers.Sent(1000);
    answers.Answered(1, 1000 + c.answerDelayMs);
    EXPECT_EQ(answers.ShouldAsk(1000 + c.sinceRequestMs, c.frameBytes), c.asks) << c.name;
  }
  FrameAnswers waiting;
  AnswerFirst(waiting);
  waiting.Sent(10);
  EXPECT_TRUE(waiting.ShouldAsk(11, 10)) << "an answer is still to come";
  EXPECT_TRUE(FrameAnswers().ShouldAsk(0, 10)) << "not known to answer yet";
}

// After a stop the answers were read on the way out or went to the shell: none is waited for,
// and one that comes late anyway takes nothing away from the frames that follow.
TEST(FrameAnswers, ForgetCountsEveryRequestAnswered) {
  FrameAnswers answers;
  AnswerFirst(answers);
  FillUp(answers, 10);
  answers.Forget();
  EXPECT_EQ(answers.Unanswered(), 0);
  EXPECT_EQ(answers.AnswersToCome(), 0u);
  answers.Answered(1, 20);  // a stale answer
  FillUp(answers, 30);
  answers.Answered(1, 40);
  EXPECT_EQ(answers.Unanswered(), kAhead - 1);
}

}  // namespace
}  // namespace karn::testing

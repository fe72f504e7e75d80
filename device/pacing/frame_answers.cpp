/*
 * Paces frames with running sequence numbers: each request raises sent_, each answer raises
 * answered_, and their distance is what is still to come. givenUpTo_ marks requests no longer
 * waited for, without pretending that they were answered. A sender calls MaySend, then ShouldAsk,
 * and Sent once a request is out; the reader of the viewer's input calls Answered.
 */
#include "device/pacing/frame_answers.h"

#include <algorithm>
#include <climits>

namespace device {
namespace {

// Raises `value` to at least `floor`.
void RaiseTo(std::atomic<uint64_t>& value, uint64_t floor) {
  uint64_t now = value.load();
  // A failed exchange reloads `now`, so the loop also ends when another thread has already raised
  // the value far enough.
  while (now < floor && !value.compare_exchange_weak(now, floor)) {
  }
}

// Lowers `value` to at most `ceiling`.
void LowerTo(std::atomic<uint64_t>& value, uint64_t ceiling) {
  uint64_t now = value.load();
  while (now > ceiling && !value.compare_exchange_weak(now, ceiling)) {
  }
}

}  // namespace

int FrameAnswers::Unanswered() const {
  const uint64_t sent = sent_.load();
  const uint64_t done = std::max(answered_.load(), givenUpTo_.load());
  if (sent <= done) return 0;
  const uint64_t probe = probe_.load();
  // The probe is taken off only while it is itself outstanding: with 3 sent, none done and the
  // probe at 1, 2 requests hold frames back.
  const uint64_t holding = sent - done - (probe > done && probe <= sent ? 1 : 0);
  return static_cast<int>(std::min<uint64_t>(holding, INT_MAX));
}

uint64_t FrameAnswers::AnswersToCome() const {
  const uint64_t sent = sent_.load();
  const uint64_t answered = answered_.load();
  return sent > answered ? sent - answered : 0;
}

uint64_t FrameAnswers::LostAfterMs() const {
  // A slowest answer of 100 ms gives 1000, one of 700 ms gives 1400, and one of 20 s is cut to
  // 30000.
  return std::clamp(2 * slowestDelayMs_.load(), kLostAnswerMs, kLongestLostAnswerMs);
}

bool FrameAnswers::MaySend(uint64_t nowMs) {
  if (mute_.load() || Unanswered() < kFramesAhead) return true;
  if (nowMs - lastSignMs_.load() < LostAfterMs()) return false;
  if (!everAnswered_.load()) {
    mute_.store(true);
    return true;
  }
  // What the last give-up still waited for did not come: those answers were lost for good.
  RaiseTo(answered_, givenUpTo_.load());
  // With 5 sent and 3 answered, this makes Unanswered 0 while AnswersToCome stays 2, so two late
  // answers are still counted against the old requests.
  givenUpTo_.store(sent_.load());
  return true;
}

bool FrameAnswers::ShouldAsk(uint64_t nowMs, size_t frameBytes) const {
  const bool due = nowMs - lastAskMs_.load() >= kAskEveryMs;
  if (mute_.load()) return due;
  if (!everAnswered_.load()) return true;
  return due || AnswersToCome() > 0 || lastDelayMs_.load() > kKeepsUpMs || frameBytes >= kAskBytes;
}

void FrameAnswers::Sent(uint64_t nowMs, bool holdsFrames) {
  const uint64_t sequence = sent_.fetch_add(1) + 1;
  if (sequence == 1) firstSentMs_.store(nowMs);
  if (!holdsFrames) probe_.store(sequence);
  sentAtMs_[sequence % kTimesKept].store(nowMs);
  lastSignMs_.store(nowMs);
  lastAskMs_.store(nowMs);
}

void FrameAnswers::Answered(uint64_t count, uint64_t nowMs) {
  if (count == 0) return;
  everAnswered_.store(true);
  mute_.store(false);
  lastSignMs_.store(nowMs);
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t sequence = answered_.fetch_add(1) + 1;
    const uint64_t sent = sent_.load();
    if (sequence > sent) {  // an answer to a request forgotten: nothing to take away
      LowerTo(answered_, sent);
      break;
    }
    // The times are a ring of 16: once request 20 is sent, slot 4 holds its time and no longer
    // that of request 4.
    if (sent - sequence >= kTimesKept) continue;  // its send time is no longer kept
    const uint64_t delay = nowMs - sentAtMs_[sequence % kTimesKept].load();
    lastDelayMs_.store(delay);
    RaiseTo(slowestDelayMs_, delay);
  }
}

void FrameAnswers::Forget() {
  const uint64_t sent = sent_.load();
  answered_.store(sent);
  givenUpTo_.store(sent);
}

int32_t FrameAnswers::MillisecondsUntilLost(uint64_t nowMs) const {
  if (Unanswered() == 0 || mute_.load()) return -1;
  const uint64_t since = nowMs - lastSignMs_.load();
  const uint64_t lost = LostAfterMs();
  return since >= lost ? 0 : static_cast<int32_t>(lost - since);
}

uint64_t FrameAnswers::WayOutWaitMs(uint64_t nowMs) const {
  if (everAnswered_.load()) {
    return std::clamp(2 * slowestDelayMs_.load(), kWayOutWaitMs, kLongestWayOutWaitMs);
  }
  if (sent_.load() == 0) return 0;
  const uint64_t age = nowMs - firstSentMs_.load();
  const uint64_t patience = firstAnswerPatienceMs_.load();
  // With a patience of 200 ms and a first request 150 ms old, 50 ms are left to wait.
  return age >= patience ? 0 : std::min(patience - age, kLongestWayOutWaitMs);
}

}  // namespace device

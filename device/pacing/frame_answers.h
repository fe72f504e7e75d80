#pragma once
// Frames a viewer has shown, as the viewer itself tells. A terminal is asked at the end of a
// frame for its primary device attributes (kRequest), which it answers once it has dealt with
// everything before it, in order; a browser page acknowledges the frames it drew. While
// kFramesAhead requests are unanswered no new frame goes out, so changes merge into the next
// one and a viewer that takes frames slowly (a slow link, a busy emulator, a browser tab in
// the background) shows the newest picture a frame or two late instead of working through a
// backlog held in the buffers between.
//
// Asking: a frame asks (ShouldAsk) while the viewer may be behind: while an answer is still
// to come, while the last answer came more than kKeepsUpMs after its request, for a frame of
// kAskBytes or more, and at least every kAskEveryMs. A viewer that keeps up costs one wake-up
// a frame, not two.
//
// The way out waits for the answers still to come (WayOutWaitMs), so that they do not reach
// whoever reads the viewer next (a shell).
//
// Lost answers: an answer missing for LostAfterMs (kLostAnswerMs, or twice the slowest answer
// seen, so that a slow link that carries one frame in seconds is waited for) is given up on:
// frames go on, and the answers to the frames given up on, when they come late, are not taken
// for answers to the frames after them. Answers still missing when the next answer is given
// up on were lost for good and are forgotten. A viewer that has not answered once by
// kLostAnswerMs after its first request is taken as one that never answers: its frames are
// not held back. Asking once before the first frame (a question asked at start, a request of
// its own, which holds no frame back) lets a viewer show early that it answers, however long
// the first frame takes.
//
// The screen side sends and the input side sees answers, on different threads perhaps, and a
// signal handler on the way out reads what is still to come: the state is atomic.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace device {

class FrameAnswers {
 public:
  static constexpr int kFramesAhead = 2;
  static constexpr uint64_t kLostAnswerMs = 1000;
  static constexpr uint64_t kLongestLostAnswerMs = 30'000;
  static constexpr uint64_t kKeepsUpMs = 16;
  static constexpr uint64_t kAskEveryMs = 250;
  static constexpr size_t kAskBytes = 4096;
  static constexpr char kRequest[] = "\x1b[c";

  // Whether a frame may go out now.
  bool MaySend(uint64_t nowMs);
  // Whether a frame of `frameBytes` that goes out now should ask for an answer.
  bool ShouldAsk(uint64_t nowMs, size_t frameBytes) const;
  // A request (kRequest, or a frame the viewer acknowledges) went out. One that asks only to
  // learn that the viewer answers (`holdsFrames` false: before a first frame, with questions
  // asked at start) holds no frame back while its answer is on its way.
  void Sent(uint64_t nowMs, bool holdsFrames = true);
  // `count` answers came.
  void Answered(uint64_t count, uint64_t nowMs);
  // Every request so far counts as answered: their answers were read on the way out, or went
  // to whoever read the viewer meanwhile (the shell, while the program was stopped).
  void Forget();

  // Requests whose frames are held back for: unanswered and not given up on.
  int Unanswered() const;
  // Answers still to come, to frames given up on too: what the way out waits for.
  uint64_t AnswersToCome() const;
  bool EverAnswered() const { return everAnswered_.load(); }
  // How long an answer may be missing before it counts as lost.
  uint64_t LostAfterMs() const;
  // Milliseconds until a missing answer counts as lost; -1 when none is missing.
  int32_t MillisecondsUntilLost(uint64_t nowMs) const;

  // How long the way out waits for the answers still to come: for a viewer that answered, as
  // long as its answers have taken (twice the slowest, at least kWayOutWaitMs); for one that
  // never did, until its first request is as old as the patience for a first answer. Never
  // more than kLongestWayOutWaitMs.
  uint64_t WayOutWaitMs(uint64_t nowMs) const;
  static constexpr uint64_t kWayOutWaitMs = 200;
  static constexpr uint64_t kLongestWayOutWaitMs = 3000;
  // How long after its first request a viewer may still answer for the first time (a
  // terminal asked at start over a slow link); kWayOutWaitMs unless set.
  void SetFirstAnswerPatience(uint64_t milliseconds) { firstAnswerPatienceMs_.store(milliseconds); }

 private:
  // The send times of the last requests, by sequence number, for the answers' delays.
  static constexpr uint64_t kTimesKept = 16;

  std::atomic<uint64_t> sent_{0};
  std::atomic<uint64_t> answered_{0};
  std::atomic<uint64_t> givenUpTo_{0};  // requests up to this one are not waited for
  std::atomic<uint64_t> probe_{0};      // the last request that holds no frame back
  std::atomic<uint64_t> sentAtMs_[kTimesKept] = {};
  std::atomic<uint64_t> firstSentMs_{0};
  std::atomic<uint64_t> firstAnswerPatienceMs_{kWayOutWaitMs};
  std::atomic<uint64_t> lastSignMs_{0};  // the last request or answer
  std::atomic<uint64_t> lastAskMs_{0};
  std::atomic<uint64_t> lastDelayMs_{0};     // of the newest answer
  std::atomic<uint64_t> slowestDelayMs_{0};  // of every answer so far
  std::atomic<bool> everAnswered_{false};
  std::atomic<bool> mute_{false};  // no answer came before the first was lost
};

}  // namespace device

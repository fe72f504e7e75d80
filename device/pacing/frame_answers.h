#pragma once
// Frames a viewer has shown, as the viewer itself tells. A terminal is asked at the end of
// each frame for its primary device attributes (kRequest), which it answers once it has dealt
// with everything before it, in order; a browser page acknowledges each frame it drew. While
// kFramesAhead frames are unanswered no new frame goes out, so changes merge into the next one and
// a viewer that reads slowly (a slow link, a busy emulator, a browser tab in the background)
// shows the newest screen at most a frame or two late instead of working through a backlog held in
// the buffers between.
//
// An answer missing for kLostAnswerMs is taken as lost and frames go on. A terminal that has
// not answered once by then is taken as one that never answers: its frames are not held
// back until an answer comes.
//
// The screen side sends and the input side sees answers, on different threads perhaps.

#include <atomic>
#include <cstdint>

namespace device {

class FrameAnswers {
 public:
  static constexpr int kFramesAhead = 2;
  static constexpr uint64_t kLostAnswerMs = 1000;
  static constexpr char kRequest[] = "\x1b[c";

  // Whether a frame may go out now.
  bool MaySend(uint64_t nowMs);
  // A frame went out (a terminal's ends with kRequest).
  void Sent(uint64_t nowMs);
  // `count` answers came.
  void Answered(uint64_t count, uint64_t nowMs);
  // The terminal answered the request before the first frame (a question asked at start):
  // its frames are held back from the first one, however long that one takes.
  void AnsweredBefore() { everAnswered_.store(true); }
  // What is unanswered is given up on: its answers go to whoever reads the terminal next.
  void Forget() { unanswered_.store(0); }

  int Unanswered() const { return unanswered_.load(); }
  bool EverAnswered() const { return everAnswered_.load(); }
  // Milliseconds until a missing answer counts as lost; -1 when none is missing.
  int32_t MillisecondsUntilLost(uint64_t nowMs) const;

 private:
  std::atomic<int> unanswered_{0};
  std::atomic<uint64_t> lastSignMs_{0};  // the last request or answer
  std::atomic<bool> everAnswered_{false};
  std::atomic<bool> mute_{false};  // no answer came before the first was lost
};

}  // namespace device

#pragma once
// A counter that never goes back (the program's clock, the processor's time-stamp counter)
// as a recording keeps it. A program that spins on a counter reads it millions of times a
// second, and a line per reading would make a recording of megabytes. So the recorder answers
// each reading from a straight line through the readings it wrote down, as long as the line
// stays within a tolerance of the true reading, and writes a reading down only where the
// line strays from it. The player draws the same line, so a replay answers every reading
// exactly as the recorded run was answered. An answer is never below the one before.
//
// The readings written down are tokens, separated by blanks, in order:
//   M:D   M readings answered by the line, then the next one written down, D units above
//         the one written down before it (the first one: above 0)
//   M/D   the same for a reading far above the line (the program was held up): the line
//         moves up to it and keeps its slope, which otherwise follows the readings
//   M:    M readings answered by the line, and no more (the end)
// "D" and "/D" stand for "0:D" and "0/D".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace device {

// The line both sides draw: through the last reading written down, with the mean slope since
// the kPoints-th reading written down before it, leaving out how far the program was held up.
class CounterLine {
 public:
  bool Started() const { return started_; }
  uint64_t Base() const { return base_; }
  uint64_t Last() const { return last_; }
  // Where the line lies at the next reading, and the answer it gives there (never below the
  // last answer).
  uint64_t NextOnLine() const;
  uint64_t Next() const { return NextOnLine() < last_ ? last_ : NextOnLine(); }
  // The next reading was answered by the line.
  void Follow() {
    last_ = Next();
    ++followed_;
  }
  // The next reading was written down (never below the one before); `held` says the
  // program was held up before it. Answers the answer to it.
  uint64_t WriteDown(uint64_t reading, bool held);
  // Readings the line answered since the last one written down.
  uint64_t Followed() const { return followed_; }

 private:
  bool started_ = false;
  uint64_t base_ = 0;  // the last reading written down
  uint64_t last_ = 0;
  uint64_t followed_ = 0;
  // A reading written down: how many readings came before it, and its value less the
  // hold-ups before it.
  struct Point {
    uint64_t index;
    uint64_t value;
  };
  static constexpr size_t kPoints = 8;
  Point points_[kPoints] = {};
  uint64_t written_ = 0;         // readings written down
  uint64_t readings_ = 0;        // readings so far
  uint64_t heldUp_ = 0;          // how far the program was held up, in all
  unsigned __int128 slope_ = 0;  // units per reading, in 1/256
};

class CounterRecorder {
 public:
  // `tolerance`: how far (in units) an answer may lie from the true reading; a reading more
  // than kHeldUp tolerances above the line was held up.
  explicit CounterRecorder(uint64_t tolerance) : tolerance_(tolerance) {}
  static constexpr uint64_t kHeldUp = 16;
  // The answer to a reading whose true value is `reading`; appends its token to `tokens`
  // when the reading is written down.
  uint64_t Answer(uint64_t reading, std::string& tokens);
  // Appends the end token when readings were answered by the line since the last token.
  void Finish(std::string& tokens);

 private:
  uint64_t tolerance_;
  CounterLine line_;
};

class CounterPlayer {
 public:
  // Adds the tokens of one line of the recording; false when one of them is none.
  bool Add(std::string_view tokens);
  // Answers the next reading; `writtenDown` says whether it was written down (not the
  // line's). False past the recorded readings: the answer is then the line's.
  bool Answer(uint64_t& answer, bool& writtenDown);
  // Whether every recorded reading was answered.
  bool AtEnd() const;
  // Readings asked for beyond the recorded ones.
  uint64_t Beyond() const { return beyond_; }

 private:
  struct Token {
    uint64_t followed;
    uint64_t delta;
    bool held;
    bool end;
  };
  std::vector<Token> tokens_;
  size_t next_ = 0;
  uint64_t followedInToken_ = 0;
  uint64_t beyond_ = 0;
  CounterLine line_;
};

}  // namespace device

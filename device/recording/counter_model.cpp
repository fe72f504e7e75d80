/*
 * Predicts a counter's readings with a line in integer arithmetic and keeps tokens only for the
 * readings where the prediction misses. Recorder and player each own a CounterLine, and their
 * answers agree only if both take it through the same sequence of Follow and WriteDown calls. The
 * recorder picks the call by the distance from the true reading, the player by the token it has
 * reached.
 */
#include "device/recording/counter_model.h"

#include "device/recording/words.h"

#include <charconv>
#include <limits>

namespace device {
namespace {

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

void AppendNumber(std::string& out, uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

// Multiplies before shifting, so that fractions of a unit add up: from base 100 with slope 640
// (2.5 units) the next readings are 102, 105 and 107. The 128-bit sum cannot wrap before it is
// capped.
uint64_t CounterLine::NextOnLine() const {
  const unsigned __int128 next = base_ + ((slope_ * (followed_ + 1)) >> 8);
  return next > kMax ? kMax : static_cast<uint64_t>(next);
}

uint64_t CounterLine::WriteDown(uint64_t reading, bool held) {
  if (started_ && held) {
    const uint64_t onLine = NextOnLine();
    // The jump is taken out of the points, so the slope does not see it: with the line at 105, a
    // held reading of 1105 adds 1000 here and is kept as the point 105.
    if (reading > onLine) heldUp_ += reading - onLine;
  }
  readings_ += followed_ + 1;
  const Point point{readings_, reading - heldUp_};
  // Once the ring is full, this is the slot the new point is about to overwrite; before that, the
  // first one.
  const Point& oldest = points_[written_ < kPoints ? 0 : written_ % kPoints];
  // Without an earlier point the slot is still zero and would give a false slope. The other two
  // tests rule out a division by zero and an unsigned wrap; when one fails, the old slope stays.
  if (written_ > 0 && point.index > oldest.index && point.value >= oldest.value) {
    // 100 as reading 1 and 110 as reading 5 give (10 << 8) / 4 = 640.
    slope_ = (static_cast<unsigned __int128>(point.value - oldest.value) << 8) /
             (point.index - oldest.index);
  }
  points_[written_ % kPoints] = point;
  ++written_;
  started_ = true;
  base_ = reading;
  followed_ = 0;
  // The line may already have answered above this reading; the answer then stays at that height.
  if (reading > last_) last_ = reading;
  return last_;
}

uint64_t CounterRecorder::Answer(uint64_t reading, std::string& tokens) {
  uint64_t onLine = 0;
  if (line_.Started()) {
    onLine = line_.NextOnLine();
    const uint64_t distance = onLine > reading ? onLine - reading : reading - onLine;
    if (distance <= tolerance_) {
      const uint64_t answer = line_.Next();
      line_.Follow();
      return answer;
    }
  }
  // A reading below the one written down before (another processor's counter) is written
  // down as that one.
  const uint64_t written = reading < line_.Base() ? line_.Base() : reading;
  const bool held = line_.Started() && written > onLine && written - onLine > kHeldUp * tolerance_;
  if (!tokens.empty()) tokens += ' ';
  if (line_.Followed() > 0) AppendNumber(tokens, line_.Followed());
  // Three followed readings and a step of 10 give "3:10"; with none followed, the step is "10", or
  // "/1000" for a held one of 1000.
  if (line_.Followed() > 0 || held) tokens += held ? '/' : ':';
  AppendNumber(tokens, written - line_.Base());
  return line_.WriteDown(written, held);
}

void CounterRecorder::Finish(std::string& tokens) {
  if (line_.Followed() == 0) return;
  if (!tokens.empty()) tokens += ' ';
  AppendNumber(tokens, line_.Followed());
  tokens += ':';
  line_ = CounterLine();  // nothing is owed any more
}

bool CounterPlayer::Add(std::string_view text) {
  while (!text.empty()) {
    const std::string_view token = TakeWord(text);
    if (!tokens_.empty() && tokens_.back().end) return false;  // nothing after the end
    Token parsed{0, 0, false, false};
    const size_t mark = token.find_first_of(":/");
    if (mark == std::string_view::npos) {
      if (!ReadNumber(token, parsed.delta)) return false;
    } else {
      // Only "/D" leaves out its count.
      if (mark == 0 ? token[0] != '/' : !ReadNumber(token.substr(0, mark), parsed.followed)) {
        return false;
      }
      parsed.held = token[mark] == '/';
      parsed.end = mark + 1 == token.size();
      // An end needs both a count and a colon, so "3/" and "/" are refused.
      if (parsed.end && (parsed.held || mark == 0)) return false;
      if (!parsed.end && !ReadNumber(token.substr(mark + 1), parsed.delta)) return false;
    }
    // The line needs a reading written down before it can answer one.
    if (tokens_.empty() && parsed.followed > 0) return false;
    tokens_.push_back(parsed);
  }
  return true;
}

bool CounterPlayer::Answer(uint64_t& answer, bool& writtenDown) {
  writtenDown = false;
  if (next_ < tokens_.size()) {
    const Token& token = tokens_[next_];
    // A token serves several calls: "3:10" answers three from the line, and the fourth writes down
    // the base plus 10.
    if (followedInToken_ < token.followed) {
      ++followedInToken_;
      answer = line_.Next();
      line_.Follow();
      return true;
    }
    if (!token.end) {
      const uint64_t base = line_.Base();
      answer = line_.WriteDown(token.delta > kMax - base ? kMax : base + token.delta, token.held);
      writtenDown = true;
      ++next_;
      followedInToken_ = 0;
      return true;
    }
  }
  ++beyond_;
  answer = line_.Started() ? line_.Next() : 0;
  if (line_.Started()) line_.Follow();
  return false;
}

// An end token is never stepped past in Answer, so it counts as finished once its followed
// readings are used up.
bool CounterPlayer::AtEnd() const {
  if (next_ == tokens_.size()) return true;
  return next_ + 1 == tokens_.size() && tokens_[next_].end &&
         followedInToken_ == tokens_[next_].followed;
}

}  // namespace device

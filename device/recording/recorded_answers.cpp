/*
 * Reads all the recorded answers of one call into a queue at construction, where a malformed line
 * refuses the replay, and leaves any surplus or shortfall of calls to one end check.
 */
#include "device/recording/recorded_answers.h"

#include <string_view>

#include "device/recording/words.h"

namespace device {
namespace {

// The numbers of an answer, separated by blanks; false when it holds anything else.
bool ReadNumbers(std::string_view text, uint64_t largest, std::vector<uint64_t>& numbers) {
  while (!text.empty()) {
    uint64_t value = 0;
    // Two blanks in a row give an empty word, which ReadNumber refuses, so "1  2" fails; a single
    // trailing blank passes, as no text is left after it.
    if (!ReadNumber(TakeWord(text), value) || value > largest) return false;
    numbers.push_back(value);
  }
  return true;
}

}  // namespace

RecordedAnswers::RecordedAnswers(Recording& recording, const std::string& call, size_t values,
                                 uint64_t largest)
    : recording_(recording), call_(call) {
  for (const RecordedLine& line : recording_.Take("a " + call)) {
    std::vector<uint64_t> answer;
    if (!ReadNumbers(line.data, largest, answer) || answer.size() != values) {
      recording_.Refuse(line, "is no answer of " + call);
    }
    answers_.push_back(std::move(answer));
  }
  // The check keeps this object's address, so the object must not be moved either.
  recording_.AddEndCheck([this] {
    if (beyond_ > 0) {
      recording_.NoteDifference("it asked " + call_ + " " + std::to_string(beyond_) +
                                " times more than the recorded run");
    } else if (!answers_.empty()) {
      recording_.NoteDifference("it asked " + call_ + " " + std::to_string(answers_.size()) +
                                " times less than the recorded run");
    }
  });
}

const std::vector<uint64_t>* RecordedAnswers::Next() {
  if (answers_.empty()) {
    ++beyond_;
    return nullptr;
  }
  // Moved out of the queue so that the returned pointer stays good until the next answer replaces
  // it.
  current_ = std::move(answers_.front());
  answers_.pop_front();
  return &current_;
}

std::string AnswerText(const std::string& call, const std::vector<uint64_t>& values) {
  std::string text = call;
  for (const uint64_t value : values) text += " " + std::to_string(value);
  return text;
}

}  // namespace device

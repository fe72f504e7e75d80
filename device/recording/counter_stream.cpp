/*
 * Ties the counter model to a session's lines. The recording side collects tokens under its mutex
 * and writes them in batches, the last one in an end step; the replaying side loads its lines on
 * construction and compares the number of readings in an end check. Both callbacks capture `this`,
 * so the object must still exist when they run.
 */
#include "device/recording/counter_stream.h"

namespace device {
namespace {

// Tokens are written as a line once they reach this length.
constexpr size_t kLineTokens = 1000;

}  // namespace

RecordedCounter::RecordedCounter(RecordingWriter& writer, std::string name, uint64_t tolerance)
    : writer_(writer), name_(std::move(name)), readings_(tolerance) {
  writer_.AddEndStep([this] {
    std::lock_guard<std::mutex> lock(mutex_);
    readings_.Finish(tokens_);
    WriteTokens();
  });
}

void RecordedCounter::WriteTokens() {
  if (tokens_.empty()) return;
  writer_.Append("c", name_ + " " + tokens_);
  tokens_.clear();
}

uint64_t RecordedCounter::Answer(uint64_t reading) {
  std::lock_guard<std::mutex> lock(mutex_);
  const uint64_t answer = readings_.Answer(reading, tokens_);
  // Checked between whole tokens, so a line may run somewhat past the limit but never splits a
  // token.
  if (tokens_.size() >= kLineTokens) WriteTokens();
  return answer;
}

ReplayedCounter::ReplayedCounter(Recording& recording, const std::string& name, std::string what)
    : recording_(recording), what_(std::move(what)) {
  for (const RecordedLine& line : recording_.Take("c " + name)) {
    if (!readings_.Add(line.data)) recording_.Refuse(line, "holds no readings of " + what_);
  }
  recording_.AddEndCheck([this] {
    if (readings_.Beyond() > 0) {
      recording_.NoteDifference("it read " + what_ + " " + std::to_string(readings_.Beyond()) +
                                " times more than the recorded run");
    } else if (!readings_.AtEnd()) {
      recording_.NoteDifference("it read " + what_ + " less often than the recorded run");
    }
  });
}

uint64_t ReplayedCounter::Answer(bool& writtenDown) {
  std::lock_guard<std::mutex> lock(mutex_);
  uint64_t answer = 0;
  // The result can be dropped: past the recorded readings `answer` is still set, and the end check
  // reports the surplus through Beyond().
  readings_.Answer(answer, writtenDown);
  return answer;
}

}  // namespace device

/*
 * Sorts the text of a recording into queues of lines by stream, which players empty through Take.
 * Load checks the whole text and then starts the clock that Pace measures against, so it has to
 * succeed before either is used. Differences gather under the mutex during the run. Finish adds
 * those of the end checks, of the streams still in the map and of the exit code, then reports the
 * first with a count of the others.
 */
#include "device/recording/recording.h"

#include <algorithm>
#include <cmath>

#include "device/charset/visible_text.h"
#include "device/clock/clock.h"
#include "device/process/process.h"
#include "device/recording/words.h"

namespace device {
namespace {

// The replay's own time: the host's, whatever clock the program reads.
HostClock hostClock;

std::string LineName(size_t number) {
  return "line " + std::to_string(number);
}

// The stream of a line's code, and for codes whose lines are named by their first word the
// word's kind (for a message).
struct CodeStream {
  char code;
  const char* stream;  // nullptr: named by the first word
  const char* wordKind;
};

// The codes i, n and e share one stream, which keeps their order in the file relative to each
// other; c, a and p are split further by their first word.
constexpr CodeStream kCodes[] = {
    {'i', "terminal", nullptr}, {'n', "terminal", nullptr}, {'e', "terminal", nullptr},
    {'d', "display", nullptr},  {'c', nullptr, "counter"},  {'a', nullptr, "call"},
    {'p', nullptr, "screen"},
};

}  // namespace

Recording::Recording(std::string name) : name_(std::move(name)) {}

bool Recording::AddLine(const CastEvent& event, size_t number, std::string& why) {
  if (event.code == "x") {
    uint64_t code = 0;
    if (!ReadNumber(event.data, code) || code > 255) {
      why = LineName(number) + " gives no exit code";
      return false;
    }
    exitCode_ = static_cast<uint32_t>(code);
    return true;
  }
  for (const CodeStream& known : kCodes) {
    if (event.code.size() != 1 || event.code[0] != known.code) continue;
    RecordedLine line{event.time, known.code, event.data, number};
    std::string stream;
    if (known.stream != nullptr) {
      stream = known.stream;
    } else {
      // A line with code "c" and data "clock 12 34" goes into the stream "c clock" with "12 34" as
      // its data; an "i" line goes into "terminal" with its data whole.
      std::string_view rest = event.data;
      const std::string_view word = TakeWord(rest);
      if (word.empty()) {
        why = LineName(number) + " names no " + known.wordKind;
        return false;
      }
      stream = event.code + " " + std::string(word);
      // The view looks into event.data, not line.data, so the assignment does not overwrite what
      // it reads.
      line.data = rest;
    }
    streams_[stream].push_back(std::move(line));
    return true;
  }
  why = LineName(number) + " has the code \"" + VisibleText(event.code) +
        "\", which is none of a recording's";
  return false;
}

bool Recording::Load(std::string_view text, std::string_view program, std::string& why) {
  size_t number = 0;
  bool ended = false;
  double lastTime = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Every line must end in a newline, so a file cut in the middle of a line is caught even when
    // the rest of that line would still parse.
    if (end == std::string_view::npos) {
      why = "its last line is cut short: the recording is truncated";
      return false;
    }
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    ++number;
    if (number == 1) {
      if (!ReadHeaderLine(line, header_, why)) return false;
      if (header_.command != program) {
        why = "it is a recording of " + VisibleText(header_.command) + ", not of " +
              std::string(program);
        return false;
      }
      continue;
    }
    // Only an "x" line sets this, so a second exit code is refused just like any other line after
    // the first.
    if (ended) {
      why = LineName(number) + " follows the end of the recorded run";
      return false;
    }
    CastEvent event;
    std::string reason;
    if (!ReadEventLine(line, event, reason)) {
      why = LineName(number) + " " + reason;
      return false;
    }
    // Equal times are accepted, as several events may carry the same stamp; within a stream the
    // times therefore never decrease.
    if (event.time < lastTime) {
      why = LineName(number) + " goes back in time";
      return false;
    }
    lastTime = event.time;
    if (!AddLine(event, number, why)) return false;
    ended = event.code == "x";
  }
  if (number == 0) {
    why = "it is empty";
    return false;
  }
  if (!ended) {
    why =
        "it ends before the recorded run did (no exit code at its end): it was cut short, or "
        "the run was killed";
    return false;
  }
  // Taken last, so that the time spent reading and checking the file does not count against the
  // pace.
  startNs_ = hostClock.MonotonicNanoseconds();
  return true;
}

std::deque<RecordedLine> Recording::Take(const std::string& stream) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = streams_.find(stream);
  if (found == streams_.end()) return {};
  std::deque<RecordedLine> lines = std::move(found->second);
  // Erasing the entry marks the stream as asked for, since Finish reports whatever is still in the
  // map. A second Take of the same stream gets an empty queue.
  streams_.erase(found);
  return lines;
}

void Recording::Pace(double seconds, const std::function<void(uint32_t)>& wait) {
  if (speed_ <= 0) return;
  // At most a year ahead: a later time is the recording's own affair, not a reason to
  // overflow.
  const double ahead = std::min(seconds / speed_, 365.0 * 24 * 3600);
  // At speed 2 an event recorded at 10 seconds is due 5 seconds after the start; at speed 0.5 it
  // is due after 20.
  const uint64_t target = startNs_ + static_cast<uint64_t>(ahead * 1e9);
  for (;;) {
    const uint64_t now = hostClock.MonotonicNanoseconds();
    if (now >= target) return;
    // Rounded up, so that a remainder below a millisecond asks for a wait of 1 and not of 0, which
    // would spin: 1,200,000 ns gives 2.
    const auto milliseconds = static_cast<uint32_t>((target - now + 999'999) / 1'000'000);
    // The clock is read again after each wait, so one that returns early only leads to another,
    // shorter wait.
    if (wait) {
      wait(milliseconds);
    } else {
      hostClock.SleepMilliseconds(milliseconds);
    }
  }
}

void Recording::NoteDifference(const std::string& what) {
  std::lock_guard<std::mutex> lock(mutex_);
  differences_.push_back(what);
}

void Recording::AddEndCheck(std::function<void()> check) {
  std::lock_guard<std::mutex> lock(mutex_);
  endChecks_.push_back(std::move(check));
}

uint32_t Recording::Finish(uint32_t exitCode) {
  std::vector<std::function<void()>> checks;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A repeated call runs no checks and prints nothing; it answers from the differences already
    // noted.
    if (finished_) return differences_.empty() ? exitCode : kReplayDiffers;
    finished_ = true;
    // The checks are swapped out and run without the lock, because they call NoteDifference, which
    // takes the same mutex and would deadlock.
    checks.swap(endChecks_);
  }
  for (const auto& check : checks) check();
  std::lock_guard<std::mutex> lock(mutex_);
  // AddLine creates a stream only together with its first line, and Take removes the whole entry,
  // so no queue here is empty and front() is valid.
  for (const auto& [stream, lines] : streams_) {
    differences_.push_back("the replay never asked for the " + std::to_string(lines.size()) +
                           " answers of " + stream + " (from " + LineName(lines.front().number) +
                           ")");
  }
  if (exitCode != exitCode_) {
    differences_.push_back("it exited with " + std::to_string(exitCode) +
                           " where the recorded run exited with " + std::to_string(exitCode_));
  }
  if (differences_.empty()) return exitCode;
  std::string report = "KARN_REPLAY=" + VisibleText(name_) +
                       ": the replay differs from the recording: " + differences_.front();
  if (differences_.size() > 1) {
    report += " (and " + std::to_string(differences_.size() - 1) + " more)";
  }
  report += ".\n";
  WriteToHostErrorStream(report.data(), report.size());
  return kReplayDiffers;
}

void RefuseSession(const std::string& setting, const std::string& why) {
  SetExitReview(nullptr);  // a replay refused is not compared
  const std::string line = setting + ": " + why + ".\n";
  WriteToHostErrorStream(line.data(), line.size());
  EndHostProcess(kRecordingRefused);
}

std::string Ordinal(uint64_t n) {
  // The last two digits decide first, as 11 to 13 take "th" in every hundred: 112 gives "112th",
  // but 122 gives "122nd".
  const uint64_t tens = n % 100;
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : n % 10 == 1            ? "st"
                       : n % 10 == 2            ? "nd"
                       : n % 10 == 3            ? "rd"
                                                : "th";
  return std::to_string(n) + suffix;
}

void Recording::Refuse(const RecordedLine& line, const std::string& why) {
  RefuseSession("KARN_REPLAY=" + VisibleText(name_),
                "cannot be replayed: " + LineName(line.number) + " " + why);
}

void Recording::EndOfInput() {
  EndHostProcess(exitCode_);
}

}  // namespace device

#pragma once
// A counter's readings as a stream of a session ("c NAME TOKENS" lines, counter_model.h): the
// recorder's side answers readings and writes their tokens a line at a time, the player's
// answers them again. Either may be used from any thread.

#include <mutex>
#include <string>

#include "device/recording/counter_model.h"
#include "device/recording/recording.h"
#include "device/recording/recording_writer.h"

namespace device {

class RecordedCounter {
 public:
  RecordedCounter(RecordingWriter& writer, std::string name, uint64_t tolerance);
  // The answer to a reading whose true value is `reading`.
  uint64_t Answer(uint64_t reading);

 private:
  void WriteTokens();  // with the lock held

  RecordingWriter& writer_;
  std::string name_;
  std::mutex mutex_;
  CounterRecorder readings_;
  std::string tokens_;
};

class ReplayedCounter {
 public:
  // Takes the counter's lines; a line that holds no readings refuses the replay. `what`
  // names the counter in a difference ("the clock").
  ReplayedCounter(Recording& recording, const std::string& name, std::string what);
  // The next reading's answer; `writtenDown` says whether the recording wrote it down.
  uint64_t Answer(bool& writtenDown);

 private:
  Recording& recording_;
  std::string what_;
  std::mutex mutex_;
  CounterPlayer readings_;
};

}  // namespace device

#pragma once
// The recording side of a session: the lines the devices' recorders append, kept in memory
// and written to the file in large pieces, and the end (what the recorders still hold, the
// exit code) written once the program ends.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "device/recording/cast_lines.h"

namespace device {

class RecordingWriter {
 public:
  // Writes into `fd`, which becomes the writer's; `name` names the file in messages
  // (KARN_RECORD=...). The header goes first.
  RecordingWriter(int fd, std::string name, const CastHeader& header);
  ~RecordingWriter();
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  // Appends an event line stamped with the seconds since the recording began. Any thread.
  void Append(std::string_view code, std::string_view data);
  // A step of the end, run in the order added before the exit code is written: a recorder
  // appends what it still holds (readings, the final page).
  void AddEndStep(std::function<void()> step);

  // Writes what is held, unless another thread is appending (a way out in a signal handler
  // must not wait for it).
  void TryFlush();
  // Runs the end steps, appends the exit code ("x") and writes everything; reports on the
  // error stream when the recording could not be written. Only the first call does anything.
  void Finish(uint32_t exitCode);

  // Seconds since the recording began.
  double Seconds() const;
  // Bytes written to the file so far.
  uint64_t BytesWritten() const { return written_; }

 private:
  void WriteHeld();  // with the lock held

  int fd_;
  std::string name_;
  uint64_t startNs_;
  std::mutex mutex_;
  std::string held_;
  std::vector<std::function<void()>> endSteps_;
  bool finished_ = false;
  int error_ = 0;  // errno of the first write that failed
  uint64_t written_ = 0;
};

}  // namespace device

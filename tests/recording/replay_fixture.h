#pragma once
// What the replay tests share: a recording written into a file of the test's own, read back
// as a replay reads it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "device/recording/recording.h"
#include "device/recording/recording_writer.h"
#include "tests/support/processes.h"

namespace karn::testing {

class RecordingFile {
 public:
  explicit RecordingFile(const std::string& program) {
    char path[] = "/tmp/karn_replay_XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    path_ = path;
    device::CastHeader header;
    header.command = program;
    header.format = device::kRecordingFormat;
    program_ = program;
    writer_ = std::make_unique<device::RecordingWriter>(fd, path_, header);
  }
  ~RecordingFile() { unlink(path_.c_str()); }

  device::RecordingWriter& Writer() { return *writer_; }
  // Ends the recording with the exit code; answers its text.
  std::string Finish(uint32_t exitCode) {
    writer_->Finish(exitCode);
    return ReadFile(path_);
  }
  // The recording of `text` read for a replay as fast as the program takes input.
  std::unique_ptr<device::Recording> Replay(const std::string& text) {
    auto recording = std::make_unique<device::Recording>("test.cast");
    std::string why;
    EXPECT_TRUE(recording->Load(text, program_, why)) << why;
    recording->SetSpeed(0);
    return recording;
  }

 private:
  std::string path_;
  std::string program_;
  std::unique_ptr<device::RecordingWriter> writer_;
};

}  // namespace karn::testing

/*
 * Gathers event lines in a string under a mutex and writes them out when it grows large, on
 * TryFlush or at the end. Finish runs the end steps, which may still append, before it adds the
 * exit code and closes the file. The first error stops all later writing and is reported by
 * Finish.
 */
#include "device/recording/recording_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "device/charset/visible_text.h"
#include "device/clock/clock.h"
#include "device/process/process.h"

namespace device {
namespace {

// What is held is written once it grows beyond this.
constexpr size_t kWriteThreshold = 64 * 1024;

// The recording's own time: the host's, whatever clock the program reads.
uint64_t MonotonicNs() {
  return HostClock().MonotonicNanoseconds();
}

}  // namespace

RecordingWriter::RecordingWriter(int fd, std::string name, const CastHeader& header)
    : fd_(fd), name_(std::move(name)), startNs_(MonotonicNs()), held_(HeaderLine(header)) {}

RecordingWriter::~RecordingWriter() {
  if (fd_ >= 0) close(fd_);
}

double RecordingWriter::Seconds() const {
  return static_cast<double>(MonotonicNs() - startNs_) / 1e9;
}

void RecordingWriter::Append(std::string_view code, std::string_view data) {
  const double seconds = Seconds();
  std::lock_guard<std::mutex> lock(mutex_);
  if (finished_) return;
  AppendEventLine(held_, seconds, code, data);
  if (held_.size() >= kWriteThreshold) WriteHeld();
}

void RecordingWriter::AddEndStep(std::function<void()> step) {
  std::lock_guard<std::mutex> lock(mutex_);
  endSteps_.push_back(std::move(step));
}

void RecordingWriter::WriteHeld() {
  size_t done = 0;
  // After an error the loop is skipped but the text is still dropped, so memory does not grow for
  // the rest of the run.
  while (done < held_.size() && error_ == 0) {
    const ssize_t n = write(fd_, held_.data() + done, held_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so EIO stands for it.
      error_ = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
    written_ += static_cast<uint64_t>(n);
  }
  held_.clear();
}

void RecordingWriter::TryFlush() {
  std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
  if (lock.owns_lock()) WriteHeld();
}

void RecordingWriter::Finish(uint32_t exitCode) {
  std::vector<std::function<void()>> steps;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_) return;
    // finished_ stays false until the steps have run, because Append drops lines once it is set;
    // the lock is let go because Append takes it.
    steps.swap(endSteps_);
  }
  for (const auto& step : steps) step();
  std::lock_guard<std::mutex> lock(mutex_);
  AppendEventLine(held_, Seconds(), "x", std::to_string(exitCode));
  finished_ = true;
  WriteHeld();
  if (close(fd_) != 0 && error_ == 0 && errno != EINTR) error_ = errno;
  // Keeps the destructor from closing the descriptor a second time.
  fd_ = -1;
  if (error_ != 0) {
    const std::string line = "KARN_RECORD=" + VisibleText(name_) +
                             ": the recording could not be written: " + std::strerror(error_) +
                             "\n";
    WriteToHostErrorStream(line.data(), line.size());
  }
}

}  // namespace device

/*
 * Creates a directory under the system's temporary path and builds file paths inside it.
 */
#pragma once
// A folder of the test's own (recordings, screenshots), removed with the object.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace karn::testing {

class ScratchFolder {
 public:
  // Process id and count keep concurrent folders apart: process 812's second ends in 812_2.
  ScratchFolder()
      : path_(std::filesystem::temp_directory_path() /
              ("karn_recording_" + std::to_string(getpid()) + "_" + std::to_string(++count_))) {
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  // A copy's destructor would delete the folder under the other object.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Only joins the path; creates no file.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  static inline int count_ = 0;
  std::filesystem::path path_;
};

}  // namespace karn::testing

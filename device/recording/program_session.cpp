/*
 * Decides from environment variables, once per process, whether the run is recorded, replayed or
 * neither. The first call of either accessor does the set-up; afterwards both return fixed
 * pointers, null for what is not in use. The closing work hangs on the process's exit, through a
 * shutdown hook and the exit review. The code after a RefuseSession call counts on that call not
 * returning.
 */
#include "device/recording/program_session.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "device/charset/visible_text.h"
#include "device/process/process.h"

namespace device {
namespace {

// A recording larger than this is none: a minute's is a few hundred kilobytes.
constexpr off_t kLargestRecording = 256 * 1024 * 1024;

RecordingWriter* writer = nullptr;
Recording* replay = nullptr;

// An empty variable counts as unset.
const char* Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// The program's name as the recording keeps it: its executable's, without the folder.
std::string ProgramName() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no terminator, so the name is cut out by its length.
  if (length <= 0) return "";
  const std::string whole(path, static_cast<size_t>(length));
  // Without a slash, npos + 1 wraps to 0 and the whole text is kept.
  return whole.substr(whole.rfind('/') + 1);
}

// A shutdown hook also runs on exit() and on a return from main, where FinishRecording, called
// only by EndHostProcess, does not.
void FlushRecording() {
  writer->TryFlush();
}

uint32_t FinishRecording(uint32_t exitCode) {
  writer->Finish(exitCode);
  return exitCode;
}

uint32_t FinishReplay(uint32_t exitCode) {
  return replay->Finish(exitCode);
}

void StartRecording(const char* file) {
  const std::string setting = std::string("KARN_RECORD=") + VisibleText(file);
  // The input a program takes is the user's own (what they typed): only they may read it. A
  // pipe that nobody reads is refused rather than waited for; writes then wait as for a file.
  const int fd = open(file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) RefuseSession(setting, std::string("cannot be written: ") + std::strerror(errno));
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  struct stat info {};
  // open applies its mode only to a file it creates, so an existing one is narrowed here; pipes
  // and devices keep theirs.
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) fchmod(fd, 0600);  // a file there before
  CastHeader header;
  header.command = ProgramName();
  header.format = kRecordingFormat;
  winsize size{};
  // Without a terminal on standard output, or with a size of 0, the header keeps its default of 80
  // by 25.
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    header.width = size.ws_col;
    header.height = size.ws_row;
  }
  // Set before the hook and the review are registered, as both use it unchecked; it is not deleted
  // here, since they run at the very end.
  writer = new RecordingWriter(fd, file, header);
  AddShutdownHook(FlushRecording);
  SetExitReview(FinishRecording);
}

double ReplaySpeed() {
  const char* text = Setting("KARN_REPLAY_SPEED");
  if (text == nullptr) return 1;
  double speed = -1;
  const char* end = text + std::strlen(text);
  const auto parsed = std::from_chars(text, end, speed);
  // The whole text must be a number: "2x" stops short of the end, and "inf", which from_chars
  // accepts, fails the finite test.
  if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(speed) || speed < 0) {
    RefuseSession(std::string("KARN_REPLAY_SPEED=") + VisibleText(text),
                  "is no speed (a number: 1 as recorded, 0 as fast as the program takes input)");
  }
  return speed;
}

std::string ReadRecording(const char* file, const std::string& setting) {
  // Opening a pipe would otherwise wait for a writer; this way it gets as far as the file test and
  // is refused.
  const int fd = open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) RefuseSession(setting, std::string("cannot be read: ") + std::strerror(errno));
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    RefuseSession(setting, "is no file");
  }
  // Tested before the size is used to allocate the text.
  if (info.st_size > kLargestRecording) {
    close(fd);
    RefuseSession(setting,
                  "is larger than any recording (" + std::to_string(info.st_size) + " bytes)");
  }
  std::string text(static_cast<size_t>(info.st_size), '\0');
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // close may change errno, so the read's error is kept first.
      const int error = errno;
      close(fd);
      RefuseSession(setting, std::string("cannot be read: ") + std::strerror(error));
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  // A file that shrank while it was read ends the loop early; the unread tail of zeros is cut off.
  text.resize(done);
  return text;
}

void StartReplay(const char* file) {
  const std::string setting = std::string("KARN_REPLAY=") + VisibleText(file);
  const double speed = ReplaySpeed();
  const std::string text = ReadRecording(file, setting);
  auto* loaded = new Recording(file);
  std::string why;
  if (!loaded->Load(text, ProgramName(), why)) RefuseSession(setting, "cannot be replayed: " + why);
  loaded->SetSpeed(speed);
  // Published only after the recording has loaded and has its speed, so FinishReplay never meets a
  // half-made one.
  replay = loaded;
  SetExitReview(FinishReplay);
}

void StartSession() {
  const char* record = Setting("KARN_RECORD");
  const char* replayed = Setting("KARN_REPLAY");
  // Comes before either start, because StartRecording empties its file: with both variables naming
  // the same one, the recording to replay would be lost.
  if (record != nullptr && replayed != nullptr) {
    RefuseSession("KARN_RECORD and KARN_REPLAY",
                  "are both set: a run records or replays, not both");
  }
  if (record != nullptr) StartRecording(record);
  if (replayed != nullptr) StartReplay(replayed);
}

std::once_flag sessionOnce;

}  // namespace

// Threads that call at the same time wait until the set-up is done. StartSession must not call
// this or ProgramReplay itself, as call_once would then wait on its own flag.
RecordingWriter* ProgramRecording() {
  std::call_once(sessionOnce, StartSession);
  return writer;
}

Recording* ProgramReplay() {
  std::call_once(sessionOnce, StartSession);
  return replay;
}

}  // namespace device

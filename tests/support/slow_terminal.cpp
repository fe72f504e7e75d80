#include "tests/support/slow_terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <cstdlib>

#include "tests/support/processes.h"

namespace karn::testing {

bool NothingWaitsForTheShell(int slave) {
  termios raw{};
  if (tcgetattr(slave, &raw) != 0) return false;
  cfmakeraw(&raw);
  if (tcsetattr(slave, TCSANOW, &raw) != 0) return false;
  pollfd in{slave, POLLIN, 0};
  return poll(&in, 1, 0) == 0;
}

SlowTerminal::SlowTerminal(const SlowTerminalSettings& settings) : settings_(settings) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master_, 0);
  EXPECT_EQ(grantpt(master_), 0);
  EXPECT_EQ(unlockpt(master_), 0);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(settings_.columns);
  size.ws_row = static_cast<unsigned short>(settings_.rows);
  ioctl(master_, TIOCSWINSZ, &size);
  vt_ = vterm_new(settings_.rows, settings_.columns);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &SlowTerminal::Answer, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

SlowTerminal::~SlowTerminal() {
  if (pid_ > 0) StopProcess(pid_);
  vterm_free(vt_);
  close(master_);
}

void SlowTerminal::Start() {
  const std::string slave = ptsname(master_);
  const pid_t testProcess = getpid();
  start_ = Clock::now();
  pid_ = fork();
  if (pid_ == 0) {
    EndWithTheTestProcess(testProcess);
    setsid();  // a session and process group of its own, without a terminal yet
    const int fd = open(slave.c_str(), O_RDWR);  // the first terminal it opens: its controlling one
    dup2(fd, 0);
    dup2(fd, 1);
    close(fd);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
    close(master_);
    for (const std::string& given : settings_.environment) {
      const size_t equals = given.find('=');
      const std::string name = given.substr(0, equals);
      if (equals + 1 == given.size()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), given.c_str() + equals + 1, 1);
      }
    }
    const char* program = settings_.program.c_str();
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid_, 0);
}

void SlowTerminal::Run(double seconds) {
  RunUntil([] { return false; }, seconds);
}

void SlowTerminal::Type(const std::string& bytes) {
  EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

std::string SlowTerminal::Line(int row) {
  std::string text;
  for (int column = 0; column < settings_.columns; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    const uint32_t c = cell.chars[0];
    text += c == 0 ? ' ' : c < 0x80 ? static_cast<char>(c) : '?';
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

CellColours SlowTerminal::Colours(int row, int column) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  vterm_screen_convert_color_to_rgb(screen_, &cell.fg);
  vterm_screen_convert_color_to_rgb(screen_, &cell.bg);
  return CellColours{{cell.fg.rgb.red, cell.fg.rgb.green, cell.fg.rgb.blue},
                     {cell.bg.rgb.red, cell.bg.rgb.green, cell.bg.rgb.blue}};
}

int SlowTerminal::EndStatus(double seconds, bool reading) {
  int status = 0;
  const auto ended_now = [&] { return waitpid(pid_, &status, WNOHANG) == pid_; };
  bool ended = false;
  if (reading) {
    ended = RunUntil(ended_now, seconds);
  } else {
    ended = WaitUntil(ended_now, seconds);
  }
  if (!ended) return -1;
  pid_ = -1;
  return status;
}

int SlowTerminal::HoldSlave() {
  return open(ptsname(master_), O_RDWR | O_NOCTTY);
}

void SlowTerminal::Signal(int signal) {
  kill(pid_, signal);
}

double SlowTerminal::SecondsRunning() const {
  return std::chrono::duration<double>(Clock::now() - start_).count();
}

void SlowTerminal::Answer(const char* bytes, size_t count, void* user) {
  auto* self = static_cast<SlowTerminal*>(user);
  if (!self->settings_.answers) return;
  const auto delay = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(self->settings_.answerDelaySeconds));
  self->answers_.push_back(Delayed{Clock::now() + delay, std::string(bytes, count)});
  self->SendDueAnswers();
}

void SlowTerminal::SendDueAnswers() {
  const Clock::time_point now = Clock::now();
  size_t sent = 0;
  while (sent < answers_.size() && answers_[sent].due <= now) {
    const std::string& bytes = answers_[sent].bytes;
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    (void)written;
    ++sent;
  }
  answers_.erase(answers_.begin(), answers_.begin() + static_cast<ptrdiff_t>(sent));
}

void SlowTerminal::ReadAtRate() {
  SendDueAnswers();
  const uint64_t allowed = static_cast<uint64_t>(SecondsRunning() * settings_.bytesPerSecond);
  while (read_ < allowed) {
    pollfd in{master_, POLLIN, 0};
    if (poll(&in, 1, 0) != 1) return;
    char bytes[4096];
    const size_t want = std::min<uint64_t>(sizeof bytes, allowed - read_);
    const ssize_t n = read(master_, bytes, want);
    if (n <= 0) return;
    read_ += static_cast<uint64_t>(n);
    vterm_input_write(vt_, bytes, static_cast<size_t>(n));
  }
}

}  // namespace karn::testing

// tickview as a plain process with unusual standard streams: output that cannot be written,
// standard descriptors closed at start, no keyboard, a terminal that goes away without a
// hang-up signal or with the hang-up ignored, and a terminal that nobody reads.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/processes.h"

namespace karn::testing {
namespace {

using karn::testing::ReadFile;
using karn::testing::RunShell;
using karn::testing::WaitUntil;

std::filesystem::path TempFile(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("karn-streams-" + std::to_string(getpid()) + "-" + name);
}

// --- Output that cannot be written ---

struct OutputCase {
  const char* name;
  // A shell command with {T} for tickview, {E} for its error file and {R} for the file that
  // gets its exit code. Esc is the only key; the input stays open a while after it.
  const char* command;
  const char* ioError;   // the I/O error line before the run-time error; nullptr: none
  const char* runError;  // "RunError #n at "
};

void PrintTo(const OutputCase& c, std::ostream* out) {
  *out << c.name;
}

class TickviewOutputFails : public ::testing::TestWithParam<OutputCase> {};

TEST_P(TickviewOutputFails, EndsWithTheIoErrorReport) {
  std::filesystem::path errors = TempFile("err");
  std::filesystem::path code = TempFile("rc");
  std::string command = GetParam().command;
  auto replace = [&](const std::string& key, const std::string& value) {
    for (size_t at; (at = command.find(key)) != std::string::npos;)
      command.replace(at, key.size(), value);
  };
  replace("{T}", TICKVIEW_PROGRAM);
  replace("{E}", errors.string());
  replace("{R}", code.string());
  RunShell(command);
  std::string report = ReadFile(errors);
  std::string exitCode = ReadFile(code);
  std::filesystem::remove(errors);
  std::filesystem::remove(code);
  EXPECT_EQ(exitCode, "4\n") << report;
  if (GetParam().ioError != nullptr) {
    EXPECT_NE(report.find(GetParam().ioError), std::string::npos) << report;
  } else {
    EXPECT_EQ(report.find("I/O error"), std::string::npos) << report;
  }
  EXPECT_NE(report.find(GetParam().runError), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, TickviewOutputFails,
    ::testing::Values(
        // A full device is a write that stops short, as in every program.
        OutputCase{"DeviceFull",
                   "(printf '\\033'; sleep 1) | {T} > /dev/full 2> {E}; echo $? > {R}", nullptr,
                   "RunError #305 at "},
        OutputCase{"Closed", "(printf '\\033'; sleep 1) | {T} >&- 2> {E}; echo $? > {R}",
                   "I/O error: status = 101  API code = 6\r\n", "RunError #101 at "},
        OutputCase{"PipeWithoutReader",
                   "((printf '\\033'; sleep 1) | {T} 2> {E}; echo $? > {R}) | true",
                   "I/O error: status = 101  API code = 109\r\n", "RunError #101 at "}),
    [](const auto& info) { return std::string(info.param.name); });

// --- No keyboard ---

struct NoKeyboardCase {
  const char* name;
  // A shell command with {T} for tickview and {E} for its error file that prints tickview's
  // exit code.
  const char* command;
};

void PrintTo(const NoKeyboardCase& c, std::ostream* out) {
  *out << c.name;
}

class TickviewWithoutKeyboard : public ::testing::TestWithParam<NoKeyboardCase> {};

TEST_P(TickviewWithoutKeyboard, SaysSoAndEndsInsteadOfSpinning) {
  std::filesystem::path errors = TempFile("nokeys");
  std::string command = GetParam().command;
  auto replace = [&](const std::string& key, const std::string& value) {
    for (size_t at; (at = command.find(key)) != std::string::npos;)
      command.replace(at, key.size(), value);
  };
  replace("{T}", TICKVIEW_PROGRAM);
  replace("{E}", errors.string());
  // `timeout` ends a program that never ends (and prints nothing); the run itself is short.
  std::string exitCode = RunShell("timeout 30 sh -c '" + command + "'");
  std::string report = ReadFile(errors);
  std::filesystem::remove(errors);
  EXPECT_EQ(exitCode, "4\n") << report;
  if (std::string(GetParam().name) != "EverythingClosed") {
    EXPECT_NE(report.find("No keyboard"), std::string::npos) << report;
    EXPECT_NE(report.find("RunError #308 at "), std::string::npos) << report;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, TickviewWithoutKeyboard,
    ::testing::Values(NoKeyboardCase{"ClosedIntoAFile", "{T} <&- > /dev/null 2> {E}; echo $?"},
                      NoKeyboardCase{
                          "ClosedIntoAPipe",
                          "{ { {T} <&- 2> {E}; echo $? >&3; } | cat > /dev/null; } 3>&1"},
                      NoKeyboardCase{"EverythingClosed", "{T} <&- >&- 2>&-; echo $?"},
                      NoKeyboardCase{"AtItsEnd", "{T} < /dev/null > /dev/null 2> {E}; echo $?"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Processes of its own ---

struct Started {
  pid_t pid;
  std::filesystem::path errors;
};

// Starts tickview with `prepare` run in the child first (it arranges descriptors 0 and 1);
// standard error goes to a file.
template <typename Prepare>
Started Start(const std::string& name, Prepare prepare) {
  Started started{0, TempFile(name)};
  std::string errors = started.errors.string();
  const pid_t testProcess = getpid();
  started.pid = fork();
  if (started.pid == 0) {
    karn::testing::EndWithTheTestProcess(testProcess);
    prepare();
    int error = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(error, 2);
    close(error);
    execl(TICKVIEW_PROGRAM, TICKVIEW_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  return started;
}

// The wait status once the process ended, within `seconds`; -1 when it did not (it is then
// killed).
int EndStatus(pid_t pid, double seconds) {
  int status = 0;
  bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds);
  if (ended) return status;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// Whether the process has a handler for the signal (SigCgt in its status).
bool Catches(pid_t pid, int signal) {
  std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
  size_t at = status.find("SigCgt:");
  if (at == std::string::npos) return false;
  unsigned long long caught = std::strtoull(status.c_str() + at + 7, nullptr, 16);
  return (caught >> (signal - 1)) & 1;
}

std::filesystem::path Descriptor(pid_t pid, int fd) {
  return "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
}

bool HasDescriptor(pid_t pid, int fd) {
  return std::filesystem::exists(Descriptor(pid, fd));
}

bool HeldByDevNull(pid_t pid, int fd) {
  std::error_code error;
  return std::filesystem::read_symlink(Descriptor(pid, fd), error) == "/dev/null";
}

// The closed standard descriptors are held by /dev/null, and what the program opens of its
// own lies above them.
TEST(TickviewWithClosedDescriptors, HoldsThemAndKeepsItsOwnAboveTwo) {
  Started program = Start("closed", [] {
    close(0);
    close(1);
  });
  ASSERT_GT(program.pid, 0);
  // Its terminal is set up, descriptors and all, once it catches window-size changes. With
  // no keyboard it ends by itself a moment later (after measuring the processor's clock), so
  // it is looked at often.
  bool setUp = false;
  bool standardOnesHeld = false;
  for (int ms = 0; ms < 10'000 && !setUp; ++ms) {
    if (Catches(program.pid, SIGWINCH) && HasDescriptor(program.pid, 3)) {
      setUp = true;
      standardOnesHeld = HeldByDevNull(program.pid, 0) && HeldByDevNull(program.pid, 1);
    }
    usleep(1000);
  }
  EXPECT_TRUE(setUp);
  EXPECT_TRUE(standardOnesHeld);
  kill(program.pid, SIGTERM);  // unless it has ended already: the same report either way
  int status = EndStatus(program.pid, 10);
  std::string report = ReadFile(program.errors);
  std::filesystem::remove(program.errors);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_NE(report.find("RunError #308 at "), std::string::npos) << report;
}

// --- A terminal that goes away without a hang-up signal ---

// A pseudo-terminal of 80 x 25; the test reads (or does not read) its master side.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(grantpt(master_), 0);
    EXPECT_EQ(unlockpt(master_), 0);
    slave_ = ptsname(master_);
    SetSize(80, 25);
  }
  ~PseudoTerminal() { Close(); }
  void Close() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  void SetSize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // Starts tickview in a session of its own with this terminal as its controlling terminal
  // on descriptors 0 and 1; `prepare` runs in the child first.
  template <typename Prepare>
  Started Start(const std::string& name, Prepare prepare) {
    std::string slave = slave_;
    int master = master_;
    return karn::testing::Start(name, [&] {
      prepare();
      setsid();
      int fd = open(slave.c_str(), O_RDWR);  // the first terminal it opens: its controlling one
      dup2(fd, 0);
      dup2(fd, 1);
      close(fd);
      close(master);
    });
  }
  // Reads what the program wrote until it shows `text`, for up to `seconds`.
  bool ReadUntil(const std::string& text, double seconds) {
    return WaitUntil(
        [&] {
          pollfd in{master_, POLLIN, 0};
          while (poll(&in, 1, 0) == 1) {
            char bytes[4096];
            ssize_t n = read(master_, bytes, sizeof bytes);
            if (n <= 0) break;
            shown_.append(bytes, static_cast<size_t>(n));
          }
          return shown_.find(text) != std::string::npos;
        },
        seconds);
  }
  void Type(const std::string& bytes) {
    EXPECT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  const std::string& Shown() const { return shown_; }

 private:
  int master_ = -1;
  std::string slave_;
  std::string shown_;
};

// The report and the wait status of a program that should end within `seconds`.
struct Ending {
  int status;
  std::string report;
};

Ending EndOf(Started& program, double seconds) {
  Ending ending{EndStatus(program.pid, seconds), ReadFile(program.errors)};
  std::filesystem::remove(program.errors);
  return ending;
}

TEST(TickviewOnAPseudoTerminal, EndsWhenTheTerminalGoesWithTheHangUpIgnored) {
  PseudoTerminal terminal;
  Started program = terminal.Start("nohup", [] { signal(SIGHUP, SIG_IGN); });
  ASSERT_GT(program.pid, 0);
  EXPECT_TRUE(terminal.ReadUntil("QRX Timer #2", 30)) << terminal.Shown();
  terminal.Close();
  Ending ending = EndOf(program, 10);
  ASSERT_NE(ending.status, -1) << "still running after its terminal went away";
  ASSERT_TRUE(WIFEXITED(ending.status)) << ending.status;
  EXPECT_EQ(WEXITSTATUS(ending.status), 4);
  EXPECT_NE(ending.report.find("RunError #308 at "), std::string::npos) << ending.report;
}

// --- A terminal that nobody reads ---

struct UnreadCase {
  const char* name;
  int signal;    // 0: Esc is typed instead
  int exitCode;  // -1: ended by the signal itself
};

void PrintTo(const UnreadCase& c, std::ostream* out) {
  *out << c.name;
}

class TickviewOnAnUnreadTerminal : public ::testing::TestWithParam<UnreadCase> {};

TEST_P(TickviewOnAnUnreadTerminal, StillEndsAtOnce) {
  PseudoTerminal terminal;
  Started program = terminal.Start("unread", [] {});
  ASSERT_GT(program.pid, 0);
  ASSERT_TRUE(terminal.ReadUntil("QRX Timer #2", 30)) << terminal.Shown();
  // From here nobody reads. Each resize repaints the whole screen (about 2 KB): far more than
  // the terminal holds.
  for (int i = 0; i < 100; ++i) {
    terminal.SetSize(i % 2 == 0 ? 100 : 80, 25);
    kill(program.pid, SIGWINCH);
    usleep(20'000);
  }
  if (GetParam().signal != 0) {
    kill(program.pid, GetParam().signal);
  } else {
    terminal.Type("\x1b");
  }
  // Within a second, less the shutdown's own pause after Esc; the bound allows a loaded
  // machine. A write stuck on the terminal never ends.
  Ending ending = EndOf(program, 10);
  ASSERT_NE(ending.status, -1) << "still running, stuck on its terminal";
  if (GetParam().exitCode < 0) {
    ASSERT_TRUE(WIFSIGNALED(ending.status)) << ending.status;
    EXPECT_EQ(WTERMSIG(ending.status), GetParam().signal);
  } else {
    ASSERT_TRUE(WIFEXITED(ending.status)) << ending.status;
    EXPECT_EQ(WEXITSTATUS(ending.status), GetParam().exitCode) << ending.report;
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, TickviewOnAnUnreadTerminal,
                         ::testing::Values(UnreadCase{"Esc", 0, 0}, UnreadCase{"CtrlC", SIGINT, 4},
                                           UnreadCase{"Term", SIGTERM, 4},
                                           UnreadCase{"HangUp", SIGHUP, 4},
                                           UnreadCase{"User1", SIGUSR1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TickviewOnAPseudoTerminal, EndsAsOnAHangUpWhenTheTerminalGoes) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string slave = ptsname(master);
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  ioctl(master, TIOCSWINSZ, &size);
  // A session of its own without a controlling terminal (as setsid gives): closing the
  // terminal sends it no SIGHUP.
  Started program = Start("pty", [&] {
    setsid();
    int fd = open(slave.c_str(), O_RDWR | O_NOCTTY);
    dup2(fd, 0);
    dup2(fd, 1);
    close(fd);
    close(master);
  });
  ASSERT_GT(program.pid, 0);
  std::string shown;
  bool running = WaitUntil(
      [&] {
        pollfd in{master, POLLIN, 0};
        while (poll(&in, 1, 0) == 1) {
          char bytes[4096];
          ssize_t n = read(master, bytes, sizeof bytes);
          if (n <= 0) break;
          shown.append(bytes, static_cast<size_t>(n));
        }
        return shown.find("QRX Timer #2") != std::string::npos;
      },
      30);
  EXPECT_TRUE(running) << shown;
  close(master);
  int status = EndStatus(program.pid, 10);
  std::string report = ReadFile(program.errors);
  std::filesystem::remove(program.errors);
  ASSERT_NE(status, -1) << "still running after its terminal went away";
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_NE(report.find("RunError #308 at "), std::string::npos) << report;
}

}  // namespace
}  // namespace karn::testing

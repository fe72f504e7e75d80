// tickview as a plain process with unusual standard streams: output that cannot be written,
// standard descriptors closed at start, and a terminal that goes away without a hang-up
// signal.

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
  const char* apiCode;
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
  EXPECT_NE(report.find(std::string("I/O error: status = 101  API code = ") + GetParam().apiCode +
                        "\r\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("RunError #101 at "), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, TickviewOutputFails,
    ::testing::Values(
        OutputCase{"DeviceFull",
                   "(printf '\\033'; sleep 1) | {T} > /dev/full 2> {E}; echo $? > {R}", "112"},
        OutputCase{"Closed", "(printf '\\033'; sleep 1) | {T} >&- 2> {E}; echo $? > {R}", "6"},
        OutputCase{"PipeWithoutReader",
                   "((printf '\\033'; sleep 1) | {T} 2> {E}; echo $? > {R}) | true", "109"}),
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

bool HasDescriptor(pid_t pid, int fd) {
  return std::filesystem::exists("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd));
}

TEST(TickviewWithClosedDescriptors, KeepsItsOwnDescriptorsAboveTwo) {
  Started program = Start("closed", [] {
    close(0);
    close(1);
  });
  ASSERT_GT(program.pid, 0);
  // Its terminal is set up, descriptors and all, once it catches window-size changes.
  bool setUp = WaitUntil([&] { return Catches(program.pid, SIGWINCH); }, 10);
  EXPECT_TRUE(setUp);
  EXPECT_FALSE(HasDescriptor(program.pid, 0));
  EXPECT_FALSE(HasDescriptor(program.pid, 1));
  kill(program.pid, SIGTERM);
  int status = EndStatus(program.pid, 10);
  std::string report = ReadFile(program.errors);
  std::filesystem::remove(program.errors);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_NE(report.find("RunError #308 at "), std::string::npos) << report;
}

// --- A terminal that goes away without a hang-up signal ---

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

// The Windows-flavour console program end to end: a real terminal (tmux, 80 x 25), keys
// typed in one burst, Ctrl+C as the terminal's signal.

#include <gtest/gtest.h>

#include "tests/support/processes.h"
#include "tests/support/tmux_window.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace karn::testing {
namespace {

using karn::testing::ExpectCookedMode;
using karn::testing::RunShell;
using karn::testing::WaitUntil;

class EchoWindow : public karn::testing::TmuxWindow {
 public:
  // `command` runs the program ("%s" stands for it) in the window's shell.
  explicit EchoWindow(const std::string& command = "%s")
      : TmuxWindow(WithProgram(command), 80, 25) {}

  static std::string WithProgram(std::string command) {
    command.replace(command.find("%s"), 2, ECHO_PROGRAM);
    return command;
  }

  // A line typed and echoed back.
  bool Echoes(const std::string& word) {
    Keys(word + " Enter");
    return WaitUntil([&] { return Shows("[" + word + "]"); }, 30);
  }
};

TEST(ConsoleEcho, BurstOfKeysCtrlCAndTheTerminalGivenBack) {
  EchoWindow window;
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> "); }, 30)) << window.ScreenText();
  EXPECT_EQ(window.Screen()[0], "Console echo: type a line; \"bye\" ends.");

  // One burst: the keys are all there before the program has taken the first.
  window.Keys("hello BSpace p Enter");
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("[hellp]"); }, 30)) << window.ScreenText();
  EXPECT_TRUE(window.Shows("> hellp")) << window.ScreenText();

  window.Keys("C-c");
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> ^C"); }, 30)) << window.ScreenText();
  EXPECT_FALSE(window.Ended());

  window.Keys("bye Enter");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 30)) << window.ScreenText();
  EXPECT_TRUE(window.Shows("[bye]")) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "0");
  ExpectCookedMode(window.TerminalSettings());
}

// The screen's lines run together: a long line wraps onto the rows below.
std::string RunTogether(EchoWindow& window) {
  std::string text;
  for (const std::string& line : window.Screen()) text += line;
  return text;
}

TEST(ConsoleEcho, APastedLineArrivesWhole) {
  EchoWindow window;
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> "); }, 30)) << window.ScreenText();
  // Far more than the key store holds, in one burst.
  std::string pasted;
  for (int i = 0; i < 200; ++i) pasted += static_cast<char>('a' + i % 26);
  window.Keys("-l " + pasted);
  window.Keys("Enter");
  EXPECT_TRUE(WaitUntil(
      [&] { return RunTogether(window).find("[" + pasted + "]") != std::string::npos; }, 30))
      << window.ScreenText();
  EXPECT_TRUE(window.Echoes("bye")) << window.ScreenText();
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 30)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "0");
}

TEST(ConsoleEcho, CtrlBackslashIsCtrlBreakAndIsCaughtToo) {
  EchoWindow window;
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> "); }, 30)) << window.ScreenText();
  // Ctrl+\ is Ctrl+Break: caught the same way.
  window.Keys("C-\\\\");
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> ^C"); }, 30)) << window.ScreenText();
  window.Keys("bye Enter");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 30)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "0");
}

TEST(ConsoleEcho, UncaughtCtrlCEndsTheProcessAsWindowsDoesAndGivesTheTerminalBack) {
  EchoWindow window;
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> "); }, 30)) << window.ScreenText();
  window.Keys("nobreak Enter");
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("[nobreak]"); }, 30)) << window.ScreenText();
  window.Keys("C-c");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 30)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "58");  // the low byte of STATUS_CONTROL_C_EXIT
  EXPECT_FALSE(window.Shows("> ^C")) << window.ScreenText();
  ExpectCookedMode(window.TerminalSettings());
}

// SIGTERM and SIGHUP are the console being closed: the handlers run, then the process ends
// as Windows ends it, with the terminal given back.
TEST(ConsoleEcho, TerminationSignalEndsTheProcessAndGivesTheTerminalBack) {
  EchoWindow window;
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> "); }, 30)) << window.ScreenText();
  std::string shell = window.Tmux("display -p -t main '#{pane_pid}'");
  ASSERT_FALSE(shell.empty());
  std::string program = RunShell("pgrep -P " + shell);
  ASSERT_FALSE(program.empty());
  RunShell("kill -TERM " + program);
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 30)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "58");
  ExpectCookedMode(window.TerminalSettings());
}

// The same terminal life as tickview's, with the console's own events.
TEST(ConsoleEcho, AHangUpIgnoredAtStartStaysIgnored) {
  EchoWindow window("trap \\\"\\\" HUP; %s");
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> "); }, 30)) << window.ScreenText();
  window.Signal("HUP");
  EXPECT_TRUE(window.Echoes("still")) << window.ScreenText();
  EXPECT_TRUE(window.Echoes("bye")) << window.ScreenText();
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 30)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "0");
}

TEST(ConsoleEcho, AnotherFatalSignalGivesTheTerminalBackFirst) {
  EchoWindow window;
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> "); }, 30)) << window.ScreenText();
  window.Signal("USR1");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 30)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "138");
  ExpectCookedMode(window.TerminalSettings());
  EXPECT_EQ(window.Screen()[0], "Console echo: type a line; \"bye\" ends.");
}

TEST(ConsoleEcho, StoppedItGivesTheTerminalBackAndContinuedTakesItAgain) {
  // The shell continues the program in the foreground once it has read a line.
  EchoWindow window("set -m; %s; read line; fg > /dev/null");
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> "); }, 30)) << window.ScreenText();
  window.Signal("TSTP");
  ASSERT_TRUE(WaitUntil([&] { return window.ProcessState() == 'T'; }, 30));
  ExpectCookedMode(window.CurrentSettings());
  // Meanwhile someone else clears the terminal; continued, the program repaints it before
  // anything is typed.
  window.WriteToTerminal("\\033[H\\033[2J");
  ASSERT_TRUE(WaitUntil([&] { return window.Screen()[0].empty(); }, 30));
  window.Keys("C-j");
  ASSERT_TRUE(WaitUntil([&] { return window.ProcessState() != 'T'; }, 30));
  EXPECT_TRUE(WaitUntil(
      [&] { return window.Screen()[0] == "Console echo: type a line; \"bye\" ends."; }, 30))
      << window.ScreenText();
  EXPECT_TRUE(window.Echoes("again")) << window.ScreenText();
  EXPECT_FALSE(karn::testing::HasSetting(window.CurrentSettings(), "icanon"));
  EXPECT_TRUE(window.Echoes("bye")) << window.ScreenText();
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 30)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "0");
}

const std::string kTitleLine = "Console echo: type a line; \"bye\" ends.\r\n";

// Input through a pipe is no console's: the start-up flush leaves it, and every line of it
// reaches the program. Output to a file is what the program wrote, unchanged.
TEST(ConsoleEcho, PipedInputReachesTheProgramAndItsOutputAFileUnchanged) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("karn-echo-output-" + std::to_string(getpid()));
  std::string status = RunShell("printf 'hello\\rbye\\r' | timeout 20 " +
                                std::string(ECHO_PROGRAM) + " >" + file.string() + "; echo $?");
  EXPECT_EQ(status, "0\n");
  EXPECT_EQ(karn::testing::ReadFile(file), kTitleLine + "> [hello]\r\n> [bye]\r\n");
  std::filesystem::remove(file);
}

// The program's main thread waits in a read of its standard input (descriptor 0).
bool ReadingStandardInput(pid_t pid) {
  return karn::testing::ReadFile("/proc/" + std::to_string(pid) + "/syscall").rfind("0 0x0 ", 0) ==
         0;
}

// Every line written into the input pipe while the program waits in its read reaches it (the
// console's reader thread, which reads keys, takes nothing from a pipe), and what it writes
// reaches its output pipe unchanged and whole: CR LF line ends, more lines than a screen.
TEST(ConsoleEcho, EveryLineOfAPipeReachesItAndItsOutputPipeGetsAllItWrote) {
  int input[2];
  int output[2];
  ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  const pid_t pid =
      karn::testing::StartProcess({ECHO_PROGRAM}, {}, output[1], output[1], -1, input[0]);
  ASSERT_GT(pid, 0);
  close(input[0]);
  close(output[1]);
  std::string expected = kTitleLine + "> ";
  std::string shown;
  auto showsAll = [&] {
    shown += karn::testing::Drain(output[0], 0, 0);
    return shown == expected;
  };
  for (int i = 1; i <= 40; ++i) {
    ASSERT_TRUE(WaitUntil(showsAll, 30)) << shown;
    ASSERT_TRUE(WaitUntil([&] { return ReadingStandardInput(pid); }, 30));
    const std::string line = "line" + std::to_string(i) + "\n";
    ASSERT_EQ(write(input[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    expected += "[" + line.substr(0, line.size() - 1) + "]\r\n> ";
  }
  ASSERT_EQ(write(input[1], "bye\n", 4), 4);
  close(input[1]);
  expected += "[bye]\r\n";
  int status = -1;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  shown += karn::testing::Drain(output[0], 1000, 1000);
  close(output[0]);
  EXPECT_EQ(shown, expected);
}

// With its output on a terminal, a redirected standard input is still the file or pipe it
// is: its lines reach the program (keys would come from the terminal).
TEST(ConsoleEcho, RedirectedInputIsReadAsTheFileItIsInATerminal) {
  std::filesystem::path lines =
      std::filesystem::temp_directory_path() / ("karn-echo-lines-" + std::to_string(getpid()));
  for (const char* command : {"cat %f | %s", "%s < %f"}) {
    SCOPED_TRACE(command);
    std::ofstream(lines) << "hello\rbye\r";
    std::string withFile = command;
    withFile.replace(withFile.find("%f"), 2, lines.string());
    EchoWindow window(withFile);
    ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 30)) << window.ScreenText();
    EXPECT_TRUE(window.Shows("> [hello]")) << window.ScreenText();
    EXPECT_TRUE(window.Shows("> [bye]")) << window.ScreenText();
    EXPECT_EQ(window.ExitCode(), "0");
  }
  std::filesystem::remove(lines);
}

}  // namespace
}  // namespace karn::testing

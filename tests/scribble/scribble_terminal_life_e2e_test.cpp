// scribble through a terminal's life, in a terminal that reads at a given rate (a
// pseudo-terminal into libvterm, which answers as a terminal does) and in tmux: a terminal
// that stops reading, answers on their way when the program ends, signals while the terminal
// is asked what it can show, and a stop followed by bg and fg.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/slow_terminal.h"
#include "tests/support/tmux_window.h"

namespace karn::testing {
namespace {

const std::string kProgram = SCRIBBLE_PROGRAM;

SlowTerminalSettings InTerminal(double bytesPerSecond) {
  return SlowTerminalSettings{
      .program = kProgram,
      .bytesPerSecond = bytesPerSecond,
      .columns = 80,
      .rows = 30,
      .environment = {"KARN_DISPLAY=terminal", "DISPLAY=", "WAYLAND_DISPLAY="}};
}

// The terminal's modes are cooked again: line editing, echo, signals.
void ExpectCooked(int slave) {
  termios settings{};
  ASSERT_EQ(tcgetattr(slave, &settings), 0);
  EXPECT_EQ(settings.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), ICANON | ECHO | ISIG | IEXTEN);
  EXPECT_EQ(settings.c_iflag & (ICRNL | IXON), ICRNL | IXON);
}

bool EndedWith(int status, int code) {
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == code;
}

struct Quit {
  const char* name;
  int signal;
};

void PrintTo(const Quit& quit, std::ostream* os) {
  *os << quit.name;
}

// A terminal that stopped reading (frozen, or a link that stalled) while frames were on their
// way: the program is not held in a write, and a quit signal ends it, the terminal's modes
// given back though nothing more can be shown.
class ScribbleOnATerminalThatStopsReading : public ::testing::TestWithParam<Quit> {};

TEST_P(ScribbleOnATerminalThatStopsReading, EndsOnAQuitSignal) {
  SlowTerminal terminal(InTerminal(4000));
  const int slave = terminal.HoldSlave();
  terminal.Start();
  terminal.Run(2);
  // From here on nothing is read: a resize makes the next frame the whole page again, more
  // than the buffers between hold, and strokes make more frames.
  winsize size{};
  size.ws_col = 100;
  size.ws_row = 40;
  ASSERT_EQ(ioctl(terminal.Master(), TIOCSWINSZ, &size), 0);
  terminal.Type("\x1b[<0;10;5M");
  for (int step = 0; step < 200; ++step) {
    terminal.Type("\x1b[<32;" + std::to_string(10 + step % 60) + ";" +
                  std::to_string(5 + step / 60) + "M");
    usleep(5'000);
  }
  terminal.Signal(GetParam().signal);
  const int status = terminal.EndStatus(10, false);
  ASSERT_NE(status, -1) << "scribble did not end on a terminal that is not read";
  EXPECT_TRUE(EndedWith(status, 255)) << status;
  ExpectCooked(slave);
  close(slave);
}

INSTANTIATE_TEST_SUITE_P(Signals, ScribbleOnATerminalThatStopsReading,
                         ::testing::Values(Quit{"Term", SIGTERM}, Quit{"HangUp", SIGHUP},
                                           Quit{"Interrupt", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Link {
  const char* name;
  double answerDelaySeconds;  // how long answers take to come back
};

void PrintTo(const Link& link, std::ostream* os) {
  *os << link.name;
}

// The answers to the last requests are still on their way when the program ends, or the
// terminal answered the questions after the wait for them gave up: either way they are read
// before the terminal's modes come back, and the shell gets none of them.
class ScribbleEndingOverASlowLink : public ::testing::TestWithParam<Link> {};

TEST_P(ScribbleEndingOverASlowLink, LeavesNoAnswerForTheShell) {
  SlowTerminalSettings settings = InTerminal(4000);
  settings.answerDelaySeconds = GetParam().answerDelaySeconds;
  SlowTerminal terminal(settings);
  const int slave = terminal.HoldSlave();
  terminal.Start();
  terminal.Run(3);
  terminal.Type("\x1b[<35;20;10M\x1b[<35;21;10M");
  terminal.Run(0.1);
  terminal.Type("x");
  const int status = terminal.EndStatus(30);
  ASSERT_TRUE(EndedWith(status, 0)) << status;
  terminal.Run(GetParam().answerDelaySeconds + 1);  // what the terminal still sends and echoes
  for (int row = 0; row < 30; ++row) {
    EXPECT_EQ(terminal.Line(row).find("[?"), std::string::npos)
        << row << ": " << terminal.Line(row);
  }
  ExpectCooked(slave);
  EXPECT_TRUE(NothingWaitsForTheShell(slave)) << "bytes wait for the shell";
  close(slave);
}

INSTANTIATE_TEST_SUITE_P(Links, ScribbleEndingOverASlowLink,
                         ::testing::Values(Link{"ThreeTenthsOfASecondEachWay", 0.6},
                                           Link{"LaterThanTheQuestionsAreWaitedFor", 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Interruption {
  const char* name;
  int signal;
  int times;
  int exitCode;  // -1: ended by the signal itself
};

void PrintTo(const Interruption& c, std::ostream* os) {
  *os << c.name;
}

// A signal while the program waits for the terminal to say what it can show (a terminal that
// answers nothing, a wait made long by KARN_TERMINAL_WAIT_MS): the wait ends, the terminal's
// modes come back and the shared memory of kitty's question is removed. A quit signal ends the
// program at once with 255, as anywhere else.
class ScribbleSignalledWhileAskingTheTerminal : public ::testing::TestWithParam<Interruption> {};

TEST_P(ScribbleSignalledWhileAskingTheTerminal, GivesTheTerminalBackAndLeavesNothing) {
  SlowTerminalSettings settings = InTerminal(4000);
  settings.answers = false;
  settings.environment.push_back("KARN_TERMINAL_WAIT_MS=20000");
  SlowTerminal terminal(settings);
  const int slave = terminal.HoldSlave();
  terminal.Start();
  ASSERT_TRUE(terminal.RunUntil([&] { return terminal.BytesRead() > 0; }, 10));
  terminal.Run(0.3);
  const std::filesystem::path probe =
      "/dev/shm/karn-probe-" + std::to_string(static_cast<int>(terminal.Pid()));
  EXPECT_TRUE(std::filesystem::exists(probe)) << "the question's object, while asked";
  for (int i = 0; i < GetParam().times; ++i) {
    terminal.Signal(GetParam().signal);
    terminal.Run(0.1);
  }
  const int status = terminal.EndStatus(5);
  ASSERT_NE(status, -1) << "the wait for the answers went on";
  if (GetParam().exitCode >= 0) {
    EXPECT_TRUE(EndedWith(status, GetParam().exitCode)) << status;
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal) << status;
  }
  EXPECT_FALSE(std::filesystem::exists(probe));
  ExpectCooked(slave);
  close(slave);
}

INSTANTIATE_TEST_SUITE_P(Signals, ScribbleSignalledWhileAskingTheTerminal,
                         ::testing::Values(Interruption{"Quit", SIGQUIT, 1, -1},
                                           Interruption{"User1", SIGUSR1, 1, -1},
                                           Interruption{"TermTwice", SIGTERM, 2, 255},
                                           Interruption{"Term", SIGTERM, 1, 255},
                                           Interruption{"HangUp", SIGHUP, 1, 255},
                                           Interruption{"Interrupt", SIGINT, 1, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

// Stopped (Ctrl+Z is a key of scribble: a signal from outside), continued in the background
// while the shell reads a line, brought back with fg: in the background it neither draws nor
// takes the terminal, nor asks it anything whose answer the shell would read; fg repaints.
TEST(ScribbleInTheBackground, NeitherDrawsNorTakesTheTerminalAfterBgAndRepaintsAfterFg) {
  const std::filesystem::path line =
      std::filesystem::temp_directory_path() / ("karn-bg-line-" + std::to_string(getpid()));
  std::filesystem::remove(line);
  TmuxWindow window("set -m; env -u DISPLAY -u WAYLAND_DISPLAY KARN_DISPLAY=terminal " + kProgram +
                        "; bg; read line; echo \"[\\$line]\" >" + line.string() +
                        "; fg > /dev/null",
                    100, 40);
  const std::string kHalfBlock = "\xe2\x96\x80";
  const auto drawn = [&] { return window.ScreenText().find(kHalfBlock) != std::string::npos; };
  ASSERT_TRUE(WaitUntil(drawn, 30)) << window.ScreenText();
  window.Signal("TSTP");
  ASSERT_TRUE(WaitUntil(
      [&] { return window.ScreenText().find("[1]") != std::string::npos && !drawn(); }, 10))
      << window.ScreenText();
  // Running in the background: the page stays away and the terminal stays cooked.
  EXPECT_FALSE(WaitUntil(drawn, 1.5)) << window.ScreenText();
  ExpectCookedMode(window.CurrentSettings());
  EXPECT_NE(window.ProcessState(), 'T');
  // The shell's line holds nothing the program's terminal sent; fg brings the page back.
  window.Keys("C-j");
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(line); }, 10)) << window.ScreenText();
  EXPECT_EQ(ReadFile(line), "[]\n");
  std::filesystem::remove(line);
  ASSERT_TRUE(WaitUntil(drawn, 10)) << window.ScreenText();
  EXPECT_TRUE(HasSetting(window.CurrentSettings(), "-icanon"));
  window.Keys("x");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 10)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "0");
  ExpectCookedMode(window.TerminalSettings());
}

struct TerminalKey {
  const char* name;
  const char* keys;  // as tmux's send-keys takes them
  const char* exitCode;
};

void PrintTo(const TerminalKey& key, std::ostream* os) {
  *os << key.name;
}

// In a terminal the keys do what they do in a window: Ctrl+\ and Ctrl+Z are keys that end
// the program (they raise no signal), Ctrl+C ends it with 255, and a character typed as UTF-8
// (one no key of the US layout types) is one key.
class ScribbleKeyInATerminal : public ::testing::TestWithParam<TerminalKey> {};

TEST_P(ScribbleKeyInATerminal, EndsItAsInAWindow) {
  TmuxWindow window("env -u DISPLAY -u WAYLAND_DISPLAY KARN_DISPLAY=terminal " + kProgram, 100, 40);
  ASSERT_TRUE(
      WaitUntil([&] { return window.ScreenText().find("\xe2\x96\x80") != std::string::npos; }, 30))
      << window.ScreenText();
  window.Keys(GetParam().keys);
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 10)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), GetParam().exitCode);
  ExpectCookedMode(window.TerminalSettings());
}

INSTANTIATE_TEST_SUITE_P(Keys, ScribbleKeyInATerminal,
                         ::testing::Values(TerminalKey{"CtrlBackslash", "C-\\\\", "0"},
                                           TerminalKey{"CtrlZ", "C-z", "0"},
                                           TerminalKey{"CtrlC", "C-c", "255"},
                                           TerminalKey{"AUmlaut", "-l \"\xc3\xa4\"", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace karn::testing

// tickview through an ordinary terminal's life, in a real terminal (tmux): stopped and
// continued, resized, signals that were ignored at start or that end it, keys from the
// terminal while standard input is elsewhere, and what it costs while idle.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/processes.h"
#include "tests/support/tmux_window.h"
#include "tests/tickview/tickview_screen.h"

namespace karn::testing {
namespace {

using karn::testing::ExpectCookedMode;
using karn::testing::HasSetting;
using karn::testing::RunShell;
using karn::testing::WaitUntil;
using karn::testing::tickview::ExpectInformationLines;
using karn::testing::tickview::ExpectTimerLine;
using karn::testing::tickview::kHint1;
using karn::testing::tickview::kHint2;
using karn::testing::tickview::StartsWith;
using karn::testing::tickview::TickviewWindow;

const char kQuitPrompt[] = "Press \"Esc\" to quit this test";

bool CursorVisible(TickviewWindow& window) {
  std::string cursor = window.Cursor();
  return cursor.size() >= 2 && cursor.substr(cursor.size() - 2) == "1\n";
}

// The whole running screen: information, both timer lines well formed, the quit prompt.
void ExpectRunningScreen(TickviewWindow& window) {
  std::vector<std::string> screen = window.Screen();
  ExpectInformationLines(screen);
  ExpectTimerLine(screen[9], "QRX Timer #1      : ", kHint1);
  ExpectTimerLine(screen[10], "QRX Timer #2      : ", kHint2);
  EXPECT_EQ(screen[11], "");
  EXPECT_EQ(screen[12], kQuitPrompt);
}

bool ShowsRunningScreen(TickviewWindow& window) {
  std::vector<std::string> screen = window.Screen();
  return screen[0] == "Kel Timer Demo" && screen[9].size() == 66 && screen[10].size() == 66 &&
         screen[12] == kQuitPrompt;
}

// Keys still act at once (raw mode): 1 restarts timer 1, then Esc ends the run normally.
void ExpectKeysWorkAndEscEnds(TickviewWindow& window) {
  ASSERT_TRUE(WaitUntil([&] { return window.Timer(11) >= 0.5; }, 10));
  window.Keys("1");
  EXPECT_TRUE(WaitUntil([&] { return window.Timer(10) < window.Timer(11) - 0.4; }, 5))
      << window.ScreenText();
  window.Keys("Escape");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 10)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "0");
  ExpectCookedMode(window.TerminalSettings());
}

// --- Stopped and continued ---

struct StopCase {
  const char* name;
  const char* signal;      // sent to the program; nullptr: typed
  const char* key;         // typed in the terminal
  bool givesTerminalBack;  // SIGSTOP cannot be caught: the terminal stays as it was
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.name;
}

class TickviewStopped : public ::testing::TestWithParam<StopCase> {};

TEST_P(TickviewStopped, IsRepaintedInRawModeWhenContinued) {
  // A shell with job control: once the program stops, it waits for a line and then
  // continues the program in the foreground.
  TickviewWindow window("set -m; %s; read line; fg > /dev/null");
  ASSERT_TRUE(window.WaitForTimers()) << window.ScreenText();
  if (GetParam().signal != nullptr) {
    window.Signal(GetParam().signal);
  } else {
    window.Keys(GetParam().key);
  }
  // The shell only reads its line once the program has stopped.
  ASSERT_TRUE(WaitUntil([&] { return window.ProcessState() == 'T'; }, 10));
  if (GetParam().givesTerminalBack) {
    ASSERT_TRUE(WaitUntil([&] { return HasSetting(window.CurrentSettings(), "icanon"); }, 10));
    EXPECT_EQ(window.ProcessState(), 'T');
    ExpectCookedMode(window.CurrentSettings());
    EXPECT_TRUE(CursorVisible(window)) << window.Cursor();
    // The shell's lines go below the quit prompt.
    std::string cursor = window.Cursor();
    EXPECT_EQ(cursor.substr(0, 5), "0 13 ") << cursor;
  }
  // Meanwhile someone else clears the terminal.
  window.WriteToTerminal("\\033[H\\033[2J");
  ASSERT_TRUE(WaitUntil([&] { return window.Line(1).empty(); }, 10));
  window.Keys("C-j");  // the shell's fg
  ASSERT_TRUE(WaitUntil([&] { return ShowsRunningScreen(window); }, 10)) << window.ScreenText();
  ExpectRunningScreen(window);
  EXPECT_FALSE(CursorVisible(window)) << window.Cursor();
  EXPECT_TRUE(HasSetting(window.CurrentSettings(), "-icanon"));
  EXPECT_TRUE(HasSetting(window.CurrentSettings(), "-echo"));
  ExpectKeysWorkAndEscEnds(window);
}

INSTANTIATE_TEST_SUITE_P(Ways, TickviewStopped,
                         ::testing::Values(StopCase{"TSTP", "TSTP", nullptr, true},
                                           StopCase{"STOP", "STOP", nullptr, false},
                                           StopCase{"CtrlZ", nullptr, "C-z", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- In the background ---

// Whether the program has a handler for the signal (SigCgt in its status).
bool Catches(int pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
  }
  return false;
}

// How long an absence (of a frame, of an end) is looked for.
constexpr double kQuietSeconds = 1.5;

TEST(TickviewInTheBackground, LeavesTheTerminalAloneWhenReadsAreRefused) {
  // As a shell whose job control leaves TTIN and TTOU ignored starts a job with `&`: a read
  // of the terminal fails instead of stopping the program.
  TickviewWindow window("trap \\\"\\\" TTIN TTOU; set -m; %s & wait \\$!");
  int pid = 0;
  ASSERT_TRUE(
      WaitUntil([&] { return (pid = window.ProgramPid()) > 0 && Catches(pid, SIGWINCH); }, 30));
  EXPECT_FALSE(WaitUntil([&] { return window.Line(1) == "Kel Timer Demo"; }, kQuietSeconds))
      << window.ScreenText();
  ExpectCookedMode(window.CurrentSettings());
  // The key is the shell's: it stays in the terminal, and the program goes on.
  window.Keys("1");
  EXPECT_FALSE(WaitUntil([&] { return window.Ended(); }, kQuietSeconds)) << window.ScreenText();
  ExpectCookedMode(window.CurrentSettings());
  window.Signal("TERM");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 10)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "4");
  ExpectCookedMode(window.TerminalSettings());
  EXPECT_TRUE(CursorVisible(window)) << window.Cursor();
}

TEST(TickviewInTheBackground, NeitherDrawsNorTakesTheTerminalAfterBgAndRepaintsAfterFg) {
  // Stopped, the program is continued in the background; the shell then reads a line in
  // cooked mode and brings the program back with fg.
  TickviewWindow window("set -m; %s; bg; read line; fg > /dev/null");
  ASSERT_TRUE(window.WaitForTimers()) << window.ScreenText();
  window.Signal("TSTP");
  // The shell's bg says "[1] PROGRAM" below the program's screen.
  ASSERT_TRUE(WaitUntil([&] { return StartsWith(window.Line(14), "[1] "); }, 10))
      << window.ScreenText();
  // Running in the background: it neither takes raw mode nor draws over the shell's screen.
  window.WriteToTerminal("\\033[H\\033[2J");
  ASSERT_TRUE(WaitUntil([&] { return window.Line(1).empty(); }, 10));
  EXPECT_FALSE(WaitUntil([&] { return !window.Line(1).empty(); }, kQuietSeconds))
      << window.ScreenText();
  ExpectCookedMode(window.CurrentSettings());
  EXPECT_NE(window.ProcessState(), 'T');
  // fg: the whole screen comes back at once, before any key.
  window.Keys("C-j");
  ASSERT_TRUE(WaitUntil([&] { return ShowsRunningScreen(window); }, 10)) << window.ScreenText();
  ExpectRunningScreen(window);
  EXPECT_TRUE(HasSetting(window.CurrentSettings(), "-icanon"));
  ExpectKeysWorkAndEscEnds(window);
}

// --- Resized ---

struct ResizeCase {
  const char* name;
  int columns;
  int rows;
  const char* tooSmall;  // the line the small window shows
};

void PrintTo(const ResizeCase& c, std::ostream* out) {
  *out << c.name;
}

// Nothing of the program shows outside its 80 x 25 screen, and nothing else inside it: the
// running screen, then blank lines.
void ExpectOnlyTheRunningScreen(TickviewWindow& window) {
  ExpectRunningScreen(window);
  std::vector<std::string> screen = window.Screen();
  for (size_t line = 0; line < screen.size(); ++line) {
    EXPECT_LE(screen[line].size(), 80u) << line + 1 << ": " << screen[line];
    if (line >= 13) {
      EXPECT_EQ(screen[line], "") << line + 1;
    }
  }
}

class TickviewResized : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(TickviewResized, SaysWhenTooSmallAndRepaintsTheWholeScreenWhenItGrowsBack) {
  TickviewWindow window;
  ASSERT_TRUE(window.WaitForTimers()) << window.ScreenText();
  window.Resize(GetParam().columns, GetParam().rows);
  ASSERT_TRUE(WaitUntil([&] { return window.Line(1) == GetParam().tooSmall; }, 10))
      << window.ScreenText();
  for (int line = 2; line <= GetParam().rows; ++line) EXPECT_EQ(window.Line(line), "") << line;
  window.Resize(80, 25);
  ASSERT_TRUE(WaitUntil([&] { return ShowsRunningScreen(window); }, 10)) << window.ScreenText();
  ExpectOnlyTheRunningScreen(window);
  ExpectKeysWorkAndEscEnds(window);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TickviewResized,
    ::testing::Values(ResizeCase{"Narrow40x10", 40, 10, "Window too small: 40x10, needs 80x25"},
                      ResizeCase{"Short80x12", 80, 12, "Window too small: 80x12, needs 80x25"},
                      ResizeCase{"Narrow60x25", 60, 25, "Window too small: 60x25, needs 80x25"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TickviewResized, WideningLeavesNothingBeyondItsScreen) {
  TickviewWindow window;
  ASSERT_TRUE(window.WaitForTimers()) << window.ScreenText();
  window.Resize(60, 25);
  ASSERT_TRUE(WaitUntil([&] { return StartsWith(window.Line(1), "Window too small"); }, 10));
  window.Resize(120, 30);
  ASSERT_TRUE(WaitUntil([&] { return ShowsRunningScreen(window); }, 10)) << window.ScreenText();
  ExpectOnlyTheRunningScreen(window);
  ExpectKeysWorkAndEscEnds(window);
}

TEST(TickviewStartedSmall, SaysSoKeepsRunningAndDrawsItsScreenOnceLargeEnough) {
  TickviewWindow window("%s", 60, 20);
  ASSERT_TRUE(
      WaitUntil([&] { return window.Line(1) == "Window too small: 60x20, needs 80x25"; }, 30))
      << window.ScreenText();
  window.Keys("1");  // keys still act
  window.Resize(80, 25);
  ASSERT_TRUE(WaitUntil([&] { return ShowsRunningScreen(window); }, 10)) << window.ScreenText();
  ExpectOnlyTheRunningScreen(window);
  ExpectKeysWorkAndEscEnds(window);
}

TEST(TickviewStartedSmall, EscEndsItAndTheFinalScreenIsTheProgramsAsFarAsItShows) {
  TickviewWindow window("%s", 60, 20);
  ASSERT_TRUE(WaitUntil([&] { return StartsWith(window.Line(1), "Window too small"); }, 30))
      << window.ScreenText();
  window.Keys("Escape");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 10)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "0");
  EXPECT_EQ(window.Line(1), "Kel Timer Demo") << window.ScreenText();
  EXPECT_TRUE(StartsWith(window.Line(10), "QRX Timer #1      : ")) << window.ScreenText();
  ExpectCookedMode(window.TerminalSettings());
}

// --- Signals ignored at start stay ignored ---

TEST(TickviewWithIgnoredSignals, GoesOnThroughHangUpAndCtrlC) {
  // trap "" HUP INT, quoted for the shell that starts tmux.
  TickviewWindow window("trap \\\"\\\" HUP INT; %s");
  ASSERT_TRUE(window.WaitForTimers()) << window.ScreenText();
  window.Signal("HUP");
  window.Keys("C-c");
  double seen = window.Timer(11);
  ASSERT_TRUE(WaitUntil([&] { return window.Ended() || window.Timer(11) > seen + 0.5; }, 10));
  EXPECT_FALSE(window.Ended()) << window.ScreenText();
  ExpectKeysWorkAndEscEnds(window);
}

TEST(VecbenchWithIgnoredHangUp, EndsNormallyThroughHangUps) {
  // Hang-ups keep coming for as long as the program runs.
  std::string command = "trap '' HUP; " + std::string(VECBENCH_PROGRAM) +
                        " > /dev/null 2>&1 & pid=$!; "
                        "while kill -HUP $pid 2>/dev/null; do sleep 0.01; done; "
                        "wait $pid; echo $?";
  EXPECT_EQ(RunShell(command), "0\n");
}

// --- Signals that end it ---

struct EndingSignalCase {
  const char* signal;
  const char* exitCode;  // as the shell reports it: 128 + the signal's number
};

void PrintTo(const EndingSignalCase& c, std::ostream* out) {
  *out << c.signal;
}

class TickviewEndedBySignal : public ::testing::TestWithParam<EndingSignalCase> {};

TEST_P(TickviewEndedBySignal, GivesTheTerminalBackBelowItsScreen) {
  TickviewWindow window;
  ASSERT_TRUE(window.WaitForTimers()) << window.ScreenText();
  window.Signal(GetParam().signal);
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 10)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), GetParam().exitCode);
  ExpectCookedMode(window.TerminalSettings());
  EXPECT_TRUE(CursorVisible(window)) << window.Cursor();
  ExpectRunningScreen(window);
  // The cursor went to line 14, where the shell says which signal it was.
  std::string cursor = window.Cursor();
  EXPECT_EQ(cursor.substr(0, 2), "0 ") << cursor;
  EXPECT_GE(std::stoi(cursor.substr(2)), 13) << cursor;
}

INSTANTIATE_TEST_SUITE_P(Signals, TickviewEndedBySignal,
                         ::testing::Values(EndingSignalCase{"USR1", "138"},
                                           EndingSignalCase{"USR2", "140"},
                                           EndingSignalCase{"ALRM", "142"},
                                           EndingSignalCase{"ABRT", "134"}),
                         [](const auto& info) { return std::string(info.param.signal); });

// --- Keys from the terminal while standard input is elsewhere ---

TEST(TickviewWithInputRedirected, ReadsKeysFromItsTerminal) {
  TickviewWindow window("%s < /dev/null");
  ASSERT_TRUE(window.WaitForTimers()) << window.ScreenText();
  window.Keys("x y z");
  ExpectKeysWorkAndEscEnds(window);
  ExpectTimerLine(window.Line(10), "QRX Timer #1      : ", kHint1);
  ExpectTimerLine(window.Line(11), "QRX Timer #2      : ", kHint2);
}

// --- Idle ---

// Processor time of a process in clock ticks.
long CpuTicks(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The fields after the command name, which ends with the last ')'.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long user = 0;
  long system = 0;
  for (int index = 3; fields >> field; ++index) {
    if (index == 14) user = std::stol(field);
    if (index == 15) {
      system = std::stol(field);
      break;
    }
  }
  return user + system;
}

TEST(TickviewIdle, WaitsForKeysInsteadOfSpinning) {
  TickviewWindow window;
  ASSERT_TRUE(window.WaitForTimers()) << window.ScreenText();
  int pid = window.ProgramPid();
  ASSERT_GT(pid, 0);
  long before = CpuTicks(pid);
  double start = window.Timer(11);
  // Two seconds of the program's own clock.
  ASSERT_TRUE(WaitUntil([&] { return window.Timer(11) >= start + 2.0; }, 20));
  double seconds = window.Timer(11) - start;
  double share = static_cast<double>(CpuTicks(pid) - before) /
                 static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
  // A spinning loop takes a whole core; the bound leaves room for a slow, shared machine.
  EXPECT_LT(share, 0.5) << share;
  window.Keys("Escape");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 10));
}

}  // namespace
}  // namespace karn::testing

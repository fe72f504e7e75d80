// tickview end to end: the real program in a real terminal (tmux, 80 x 25), driven by keys.

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/processes.h"
#include "tests/support/tmux_window.h"
#include "tests/tickview/tickview_screen.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace karn::testing {
namespace {

using karn::testing::ExpectCookedMode;
using karn::testing::ReadFile;
using karn::testing::RunShell;
using karn::testing::WaitUntil;
using karn::testing::tickview::AllDigits;
using karn::testing::tickview::ExpectInformationLines;
using karn::testing::tickview::ExpectTimerLine;
using karn::testing::tickview::kHint1;
using karn::testing::tickview::kHint2;
using karn::testing::tickview::StartsWith;
using karn::testing::tickview::TickviewWindow;

TEST(TickviewInTmux, RunsItsTimersRestartsThemAndEndsOnEsc) {
  TickviewWindow window;
  ASSERT_TRUE(window.WaitForTimers()) << window.Tmux("capture-pane -p -t main");

  std::vector<std::string> screen = window.Screen();
  ExpectInformationLines(screen);
  ExpectTimerLine(screen[9], "QRX Timer #1      : ", kHint1);
  ExpectTimerLine(screen[10], "QRX Timer #2      : ", kHint2);
  EXPECT_EQ(screen[11], "");
  EXPECT_EQ(screen[12], "Press \"Esc\" to quit this test");
  std::string cursor = window.Cursor();
  EXPECT_EQ(cursor.substr(cursor.size() - 2), "0\n") << cursor;  // hidden

  // Both timers run.
  ASSERT_TRUE(WaitUntil([&] { return window.Timer(11) >= 1.2; }, 10));

  // 1 restarts timer 1 only.
  window.Keys("1");
  ASSERT_TRUE(WaitUntil([&] { return window.Timer(10) < window.Timer(11) - 1.0; }, 5))
      << window.Line(10) << "\n"
      << window.Line(11);

  // Other keys are taken and change nothing: both timers go on.
  double timer1 = window.Timer(10);
  double timer2 = window.Timer(11);
  window.Keys("x F1 Up a Enter Space");
  // Both timers move on by a few tenths without falling back on the way.
  bool fellBack = false;
  EXPECT_TRUE(WaitUntil(
      [&] {
        double now1 = window.Timer(10);
        double now2 = window.Timer(11);
        fellBack = fellBack || now1 < timer1 || now2 < timer2;
        return now1 > timer1 + 0.3 && now2 > timer2 + 0.3;
      },
      10));
  EXPECT_FALSE(fellBack);
  EXPECT_FALSE(window.Ended());

  // 2 restarts timer 2 only.
  ASSERT_TRUE(WaitUntil([&] { return window.Timer(10) >= 1.0; }, 10));
  window.Keys("2");
  ASSERT_TRUE(WaitUntil([&] { return window.Timer(11) < window.Timer(10) - 0.8; }, 5))
      << window.Line(10) << "\n"
      << window.Line(11);

  // Alt+N gives 0 and then 49, the digit 1: timer 1 restarts.
  ASSERT_TRUE(WaitUntil([&] { return window.Timer(11) >= 1.0; }, 10));
  window.Keys("M-n");
  ASSERT_TRUE(WaitUntil([&] { return window.Timer(10) < window.Timer(11) - 0.8; }, 5))
      << window.Line(10) << "\n"
      << window.Line(11);

  window.Keys("Escape");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 10));
  EXPECT_EQ(window.ExitCode(), "0");
  ExpectCookedMode(window.TerminalSettings());

  screen = window.Screen();
  ExpectInformationLines(screen);
  ExpectTimerLine(screen[9], "QRX Timer #1      : ", kHint1);
  ExpectTimerLine(screen[10], "QRX Timer #2      : ", kHint2);
  EXPECT_EQ(screen[11], "");
  const std::string prefix = "Test performing time: ";
  const std::string suffix = " secs.";
  ASSERT_TRUE(StartsWith(screen[12], prefix)) << screen[12];
  ASSERT_GT(screen[12].size(), prefix.size() + suffix.size());
  EXPECT_EQ(screen[12].substr(screen[12].size() - suffix.size()), suffix);
  std::string seconds =
      screen[12].substr(prefix.size(), screen[12].size() - prefix.size() - suffix.size());
  EXPECT_TRUE(AllDigits(seconds)) << screen[12];
  EXPECT_GE(std::stoi(seconds), 3);
  for (size_t line = 13; line < 25; ++line) EXPECT_EQ(screen[line], "") << line + 1;
  EXPECT_EQ(window.Cursor(), "0 13 1\n");  // visible, on line 14
}

// Bytes as a terminal sends them, split in time as over a network, and the replies a
// terminal sends to questions: none of it is Esc or `1`.
TEST(TickviewInTmux, KeysSplitInTimeAndTerminalRepliesAreNoKeys) {
  TickviewWindow window;
  ASSERT_TRUE(window.WaitForTimers()) << window.ScreenText();
  ASSERT_TRUE(WaitUntil([&] { return window.Timer(10) >= 1.0; }, 10));
  const double timer1 = window.Timer(10);
  const char* pieces[] = {
      "1b",
      "5b 41",  // Up, its ESC alone first
      "1b 5b 3c 30 3b 31",
      "30 3b 35 4d",                                      // an SGR mouse press in two
      "1b 5d 31 31 3b 72 67 62 3a 30 2f 30 2f 30 07",     // OSC 11 reply ended by BEL
      "1b 5d 31 30 3b 72 67 62 3a 66 2f 66 2f 66 1b 5c",  // OSC 10 reply ended by ST
      "1b 50 31 24 72 30 6d 1b 5c",                       // DCS reply (DECRQSS)
  };
  for (const char* piece : pieces) {
    window.Keys(std::string("-H ") + piece);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the bytes' own gap
  }
  // Still running a second later, timer 1 never restarted.
  const double timer2 = window.Timer(11);
  ASSERT_TRUE(WaitUntil([&] { return window.Ended() || window.Timer(11) >= timer2 + 1.0; }, 10))
      << window.ScreenText();
  EXPECT_FALSE(window.Ended()) << window.ScreenText();
  EXPECT_GE(window.Timer(10), timer1 + 1.0) << window.ScreenText();
  window.Keys("Escape");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 10)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "0");
}

// Alt+] sends ESC ] as an OSC string begins; the answer to the frame's request for the
// device attributes that follows it (tmux answers, as every terminal does) is no end of a
// string: Alt+] is a key, and ends the run as Esc does.
TEST(TickviewInTmux, AltRightBracketEndsItInATerminalThatAnswers) {
  TickviewWindow window;
  ASSERT_TRUE(window.WaitForTimers()) << window.ScreenText();
  window.Keys("M-]");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 10)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "0");
}

TEST(TickviewInTmux, CtrlCEndsWithRunError306OnARestoredTerminal) {
  TickviewWindow window;
  ASSERT_TRUE(window.WaitForTimers()) << window.Tmux("capture-pane -p -t main");
  window.Keys("C-c");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 10));
  EXPECT_EQ(window.ExitCode(), "4");
  ExpectCookedMode(window.TerminalSettings());
  std::vector<std::string> screen = window.Screen();
  ExpectInformationLines(screen);
  // The report lands at the start of the line below the quit prompt, whatever the pass
  // was doing when Ctrl+C came, and covers none of the screen.
  ExpectTimerLine(screen[9], "QRX Timer #1      : ", kHint1);
  ExpectTimerLine(screen[10], "QRX Timer #2      : ", kHint2);
  EXPECT_EQ(screen[11], "");
  const std::string& report = screen[13];
  ASSERT_EQ(report.substr(0, 17), "RunError #306 at ") << window.ScreenText();
  ASSERT_EQ(report.size(), 25u) << report;
  EXPECT_EQ(report.find_first_not_of("0123456789ABCDEF", 17), std::string::npos) << report;
  EXPECT_EQ(screen[12], "Press \"Esc\" to quit this test");
  std::string cursor = window.Cursor();
  EXPECT_EQ(cursor.substr(cursor.size() - 2), "1\n") << cursor;  // visible again
}

TEST(TickviewRedirected, WritesTheFinalScreenAsPlainTextLines) {
  std::filesystem::path out = std::filesystem::temp_directory_path() /
                              ("karn-tickview-" + std::to_string(getpid()) + ".txt");
  std::string command = "(printf '1x\\033'; sleep 1) | " + std::string(TICKVIEW_PROGRAM) + " > " +
                        out.string() + "; echo $?";
  EXPECT_EQ(RunShell(command), "0\n");
  std::string text = ReadFile(out);
  std::filesystem::remove(out);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  std::vector<std::string> lines;
  std::stringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 13u) << text;
  ExpectInformationLines(lines);
  ExpectTimerLine(lines[9], "QRX Timer #1      : ", kHint1);
  ExpectTimerLine(lines[10], "QRX Timer #2      : ", kHint2);
  EXPECT_EQ(lines[11], "");
  EXPECT_TRUE(StartsWith(lines[12], "Test performing time: ")) << lines[12];
  for (const std::string& l : lines) EXPECT_TRUE(l.empty() || l.back() != ' ') << l;
}

}  // namespace
}  // namespace karn::testing

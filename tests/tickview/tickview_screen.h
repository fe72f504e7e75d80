/*
 * Checks the fixed layout of the demo screen and starts the program in a terminal window where
 * tests can read it. Labels fill the first 20 columns, so the checks and the timer reading cut
 * values out by position. Tests wait for the timers first, because reading a timer from a line
 * that is still blank throws. Screen vectors count from 0 but window lines from 1, so screen[10]
 * is Line(11).
 */
#pragma once
// What tickview's screen must show, and tickview in a real terminal (tmux), for the
// end-to-end tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/processes.h"
#include "tests/support/tmux_window.h"

namespace karn::testing::tickview {

inline bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

inline bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// tickview in an 80 x 25 terminal.
class TickviewWindow : public karn::testing::TmuxWindow {
 public:
  // `command` runs tickview ("%s" stands for the program), e.g. "trap '' HUP; %s".
  explicit TickviewWindow(const std::string& command = "%s", int columns = 80, int rows = 25)
      : TmuxWindow(WithProgram(command), columns, rows) {}

  // Static because it runs before the base class is constructed. Only the first "%s" is replaced;
  // a command without one is passed on unchanged.
  static std::string WithProgram(std::string command) {
    size_t at = command.find("%s");
    if (at != std::string::npos) command.replace(at, 2, TICKVIEW_PROGRAM);
    return command;
  }

  bool WaitForTimers() {
    return WaitUntil([&] { return StartsWith(Line(11), "QRX Timer #2      : "); }, 30);
  }

  // The seconds shown on timer line 10 or 11.
  double Timer(int line) { return std::stod(Line(line).substr(20, 10)); }
};

inline constexpr char kHint1[] = "   - press `1` to restart this timer";
inline constexpr char kHint2[] = "   - press `2` to restart this timer";

// The caller must pass at least nine lines, as the indexes are not checked. A failed ASSERT leaves
// only this helper, and the calling test goes on.
inline void ExpectInformationLines(const std::vector<std::string>& screen) {
  EXPECT_EQ(screen[0], "Kel Timer Demo");
  EXPECT_EQ(screen[1], "Karn library demonstration program");
  EXPECT_EQ(screen[2], "");
  EXPECT_TRUE(StartsWith(screen[3], "CPU type          : ") && screen[3].size() > 20) << screen[3];
  ASSERT_TRUE(StartsWith(screen[4], "CPU speed         : ")) << screen[4];
  std::string speed = screen[4].substr(20);
  // Guarantees a character before " Mhz", so the substr below cannot start out of range.
  ASSERT_GT(speed.size(), 4u);
  EXPECT_EQ(speed.substr(speed.size() - 4), " Mhz");
  EXPECT_TRUE(AllDigits(speed.substr(0, speed.size() - 4))) << screen[4];
  const char* labels[] = {"RDTSC instruction : ", "MMX technology    : ", "3DNow! technology : "};
  for (int i = 0; i < 3; ++i) {
    const std::string& line = screen[static_cast<size_t>(5 + i)];
    EXPECT_TRUE(line == std::string(labels[i]) + "Supported" ||
                line == std::string(labels[i]) + "Not supported")
        << line;
  }
  EXPECT_EQ(screen[8], "");
}

inline void ExpectTimerLine(const std::string& line, const char* label, const char* hint) {
  // Label, value and hint make 66 characters; this also keeps the slices below in range.
  ASSERT_EQ(line.size(), 20u + 10u + 36u) << line;
  EXPECT_TRUE(StartsWith(line, label)) << line;
  std::string value = line.substr(20, 10);
  // Seven digits, a point and two digits, as in 0000012.34.
  EXPECT_TRUE(AllDigits(value.substr(0, 7)) && value[7] == '.' && AllDigits(value.substr(8)))
      << line;
  EXPECT_EQ(line.substr(30), hint);
}

}  // namespace karn::testing::tickview

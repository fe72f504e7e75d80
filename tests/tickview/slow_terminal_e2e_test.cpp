// tickview in a terminal that reads slowly: a pseudo-terminal whose master side is read at
// 500 bytes a second (tickview writes about twice that when nothing holds it back) into a
// terminal emulator (libvterm), which answers what tickview asks as a terminal would. What
// the emulator shows must stay close to the present.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/slow_terminal.h"

namespace karn::testing {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

SlowTerminalSettings Tickview(double bytesPerSecond) {
  return SlowTerminalSettings{.program = TICKVIEW_PROGRAM, .bytesPerSecond = bytesPerSecond};
}

// The seconds shown by timer 1 (row 9) or timer 2 (row 10); -1 while they do not show.
double Timer(SlowTerminal& terminal, int row) {
  const std::string line = terminal.Line(row);
  if (line.rfind("QRX Timer #", 0) != 0 || line.size() < 30) return -1;
  return std::strtod(line.substr(20, 10).c_str(), nullptr);
}

// Timer 1 counts from tickview's start, so the running time less what it shows is how late
// the screen is (the start-up included). Before frames waited for the terminal, the lag grew
// with the backlog in the pseudo-terminal: 7 s after 15 s at 500 bytes a second, and a typed
// `1` took as long. At 300 bytes a second the first screen alone takes 7 s on its way: the
// terminal answers the request after its set-up at once, so it is known to answer, and the
// answers to the frames given up on while it came do not count for the frames after.
class TickviewInASlowTerminal : public ::testing::TestWithParam<double> {};

TEST_P(TickviewInASlowTerminal, ShowsTheNewestScreenAndKeysSoon) {
  const double rate = GetParam();
  SlowTerminal terminal(Tickview(rate));
  terminal.Start();
  ASSERT_TRUE(terminal.RunUntil([&] { return Timer(terminal, 9) >= 0; }, 30)) << terminal.Line(9);
  terminal.Run(15);
  const double lag = terminal.SecondsRunning() - Timer(terminal, 9);
  std::printf("after %.1f s at %.0f B/s: %.2f s late (%llu bytes read)\n",
              terminal.SecondsRunning(), rate, lag,
              static_cast<unsigned long long>(terminal.BytesRead()));
  // The bounds hold on a loaded machine: a frame is about 50 bytes, a tenth of a second or
  // two here.
  EXPECT_LT(lag, 3.0) << terminal.Line(9);

  terminal.Type("1");
  const Clock::time_point typed = Clock::now();
  const bool restarted = terminal.RunUntil(
      [&] {
        const double first = Timer(terminal, 9);
        const double second = Timer(terminal, 10);
        return first >= 0 && first + 5 < second;
      },
      30);
  const double shown = SecondsSince(typed);
  std::printf("a typed 1 showed after %.2f s\n", shown);
  ASSERT_TRUE(restarted) << terminal.Line(9) << "\n" << terminal.Line(10);
  EXPECT_LT(shown, 3.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, TickviewInASlowTerminal, ::testing::Values(500.0, 300.0),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param)) + "BytesASecond";
                         });

struct Ending {
  const char* name;
  int signal;  // 0: Esc is typed
};

void PrintTo(const Ending& ending, std::ostream* os) {
  *os << ending.name;
}

class TickviewEndingInASlowTerminal : public ::testing::TestWithParam<Ending> {};

// The answers to the last frames are still on their way when the program ends; they are read
// before the terminal's modes come back, so the terminal neither echoes them nor keeps them
// for the shell.
TEST_P(TickviewEndingInASlowTerminal, LeavesNoAnswerForTheShell) {
  SlowTerminal terminal(Tickview(2000));
  const int slave = terminal.HoldSlave();
  ASSERT_GE(slave, 0);
  terminal.Start();
  ASSERT_TRUE(terminal.RunUntil([&] { return Timer(terminal, 9) >= 1; }, 30)) << terminal.Line(9);
  if (GetParam().signal != 0) {
    terminal.Signal(GetParam().signal);
  } else {
    terminal.Type("\x1b");
  }
  ASSERT_NE(terminal.EndStatus(30), -1);
  terminal.Run(1);  // what the terminal still sends and echoes
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(terminal.Line(row).find("[?"), std::string::npos)
        << row << ": " << terminal.Line(row);
  }
  EXPECT_TRUE(NothingWaitsForTheShell(slave)) << "bytes wait for the shell";
  close(slave);
}

INSTANTIATE_TEST_SUITE_P(Ways, TickviewEndingInASlowTerminal,
                         ::testing::Values(Ending{"Esc", 0}, Ending{"Term", SIGTERM},
                                           Ending{"CtrlC", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace karn::testing

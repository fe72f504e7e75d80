// When the video services' changes reach a real terminal (a pseudo-terminal here): at the
// program's pauses, never in the middle of a line it is writing.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "device/terminal/host_terminal.h"
#include "device/terminal/terminal.h"
#include "platform/os2/kbdcalls.h"
#include "platform/os2/screen_pacing.h"
#include "platform/os2/viocalls.h"
#include "tests/support/processes.h"

namespace karn::testing {
namespace {

// What the terminal has been sent, until 20 ms pass without more.
std::string Drain(int fd) {
  return karn::testing::Drain(fd, 20, 20);
}

class ScreenPacing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(pty_.slave, 0);
    terminal_ = new device::HostTerminal(pty_.slave, pty_.slave);
    device::InstallTerminal(terminal_);
    // The program drew and paused once: that pause holds its first frame back until the
    // next one. What follows is about the pauses after it.
    Write('x', 79);
    os2::ScreenPause();
    EXPECT_EQ(Drain(pty_.master), "");
  }
  void TearDown() override {
    device::InstallTerminal(nullptr);
    delete terminal_;
  }

  // Writes one character with the video service, as the console's writer does.
  void Write(char c, os2::USHORT column) {
    const os2::BYTE attribute = 0x07;
    os2::VioWrtCharStrAtt(&c, 1, 3, column, &attribute, 0);
  }

  karn::testing::PseudoTerminal pty_;
  device::HostTerminal* terminal_ = nullptr;
};

TEST_F(ScreenPacing, ALineBeingWrittenWaitsForTheKeyTest) {
  const std::string line = "CPU speed";
  for (size_t i = 0; i < line.size(); ++i) {
    Write(line[i], static_cast<os2::USHORT>(i));
    // Well past a frame time between two characters: still nothing goes out.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Drain(pty_.master), "");
  os2::KBDKEYINFO key{};
  os2::KbdPeek(&key, 0);
  EXPECT_NE(Drain(pty_.master).find("\x1b[4;1HCPU speed"), std::string::npos);
}

TEST_F(ScreenPacing, AProgramThatNeverPausesStillGetsFrames) {
  os2::ScreenPause();  // counting starts here, whatever ran before
  Drain(pty_.master);  // the first screen that this pause sent
  for (uint32_t i = 0; i + 1 < os2::kWritesWithoutPause; ++i) {
    Write(static_cast<char>('a' + i % 26), static_cast<os2::USHORT>(i % 80));
  }
  EXPECT_EQ(Drain(pty_.master), "");
  Write('z', 0);  // the one that makes it kWritesWithoutPause: the first frame is due
  EXPECT_NE(Drain(pty_.master).find("\x1b[4;1Hz"), std::string::npos);
}

}  // namespace
}  // namespace karn::testing

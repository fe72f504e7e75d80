// When the video services' changes reach a real terminal (a pseudo-terminal here): at the
// program's pauses, never in the middle of a line it is writing.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "device/terminal/host_terminal.h"
#include "device/terminal/terminal.h"
#include "platform/os2/kbdcalls.h"
#include "platform/os2/screen_pacing.h"
#include "platform/os2/viocalls.h"

namespace {

std::string Drain(int fd) {
  std::string out;
  pollfd in{fd, POLLIN, 0};
  while (poll(&in, 1, 20) > 0) {
    char bytes[65536];
    ssize_t n = read(fd, bytes, sizeof bytes);
    if (n <= 0) break;
    out.append(bytes, static_cast<size_t>(n));
  }
  return out;
}

class ScreenPacing : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    terminal_ = new device::HostTerminal(slave_, slave_);
    device::InstallTerminal(terminal_);
    // The program drew and paused once: that pause holds its first frame back until the
    // next one. What follows is about the pauses after it.
    Write('x', 79);
    os2::ScreenPause();
    EXPECT_EQ(Drain(master_), "");
  }
  void TearDown() override {
    device::InstallTerminal(nullptr);
    delete terminal_;
    close(master_);
    close(slave_);
  }

  // Writes one character with the video service, as the console's writer does.
  void Write(char c, os2::USHORT column) {
    const os2::BYTE attribute = 0x07;
    os2::VioWrtCharStrAtt(&c, 1, 3, column, &attribute, 0);
  }

  int master_ = -1;
  int slave_ = -1;
  device::HostTerminal* terminal_ = nullptr;
};

TEST_F(ScreenPacing, ALineBeingWrittenWaitsForTheKeyTest) {
  const std::string line = "CPU speed";
  for (size_t i = 0; i < line.size(); ++i) {
    Write(line[i], static_cast<os2::USHORT>(i));
    // Well past a frame time between two characters: still nothing goes out.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(Drain(master_), "");
  os2::KBDKEYINFO key{};
  os2::KbdPeek(&key, 0);
  EXPECT_NE(Drain(master_).find("\x1b[4;1HCPU speed"), std::string::npos);
}

TEST_F(ScreenPacing, AProgramThatNeverPausesStillGetsFrames) {
  os2::ScreenPause();  // counting starts here, whatever ran before
  Drain(master_);      // the first screen that this pause sent
  for (uint32_t i = 0; i + 1 < os2::kWritesWithoutPause; ++i) {
    Write(static_cast<char>('a' + i % 26), static_cast<os2::USHORT>(i % 80));
  }
  EXPECT_EQ(Drain(master_), "");
  Write('z', 0);  // the one that makes it kWritesWithoutPause: the first frame is due
  EXPECT_NE(Drain(master_).find("\x1b[4;1Hz"), std::string::npos);
}

}  // namespace

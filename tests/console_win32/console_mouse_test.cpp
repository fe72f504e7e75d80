// The mouse services in a console: positions from the reader thread's mouse records.

#include <gtest/gtest.h>

#include <string>

#include "lib/console/win32/console_reader.h"
#include "lib/graph/mouse.h"
#include "tests/console_win32/console_fixture.h"

namespace karn::testing {
namespace {

// Scripted mouse records go into the fake console, Idle waits until the reader thread has handled
// them, and the mouse services are then asked for position and buttons; the mouse state is reset
// after the console module starts, and the mouse stops before the base fixture runs the exit
// procedures.
class ConsoleMouse : public ConsoleProgramFixture {
 protected:
  void SetUp() override {
    ConsoleProgramFixture::SetUp();
    ResetMouseState();
  }
  void TearDown() override {
    StopMouse();
    ConsoleProgramFixture::TearDown();
  }
};

TEST_F(ConsoleMouse, BeforeStartMouseNothingIsRead) {
  console_.PushMouse(3, 2, 1);
  Idle();
  EXPECT_EQ(ReadMouseX(), 0);
  EXPECT_FALSE(IsLeftButtonDown());
}

TEST_F(ConsoleMouse, ACellToTheRightIsEightMoreAndTheButtonsFollowTheRecords) {
  StartMouse();
  EXPECT_GT(MouseButtonCount, 0u);
  win32::DWORD mode = 0;
  win32::GetConsoleMode(Input(), &mode);
  EXPECT_NE(mode & win32::ENABLE_MOUSE_INPUT, 0u);
  EXPECT_TRUE(console_.MouseInput());

  console_.PushMouse(3, 2, 1);
  Idle();
  // Cells count from 0 and measure 8 units each way: column 3 gives 24, row 2 gives 16.
  EXPECT_EQ(ReadMouseX(), 24);
  EXPECT_EQ(ReadMouseY(), 16);
  EXPECT_TRUE(IsLeftButtonDown());
  EXPECT_FALSE(IsRightButtonDown());
  console_.PushMouse(4, 2, 2, win32::MOUSE_MOVED);
  Idle();
  EXPECT_EQ(ReadMouseX(), 32);
  EXPECT_EQ(ReadMouseY(), 16);
  EXPECT_FALSE(IsLeftButtonDown());
  EXPECT_TRUE(IsRightButtonDown());

  // The system pointer services belong to the graphics mode.
  MoveMouseTo(0, 0);
  EXPECT_EQ(ReadMouseX(), 32);
}

// Keys the program leaves unread do not hold up the mouse: a press after more keys than the
// store takes is read at once, and the keys all come later, in order.
TEST_F(ConsoleMouse, IsReadWhileTheKeyStoreIsFull) {
  StartMouse();
  console_.PushText("abcdefghijklmnopq");
  console_.PushMouse(5, 3, 1, win32::MOUSE_MOVED);
  Idle();
  EXPECT_EQ(ReadMouseX(), 40);
  EXPECT_EQ(ReadMouseY(), 24);
  EXPECT_TRUE(IsLeftButtonDown());
  std::string keys;
  while (keys.size() < 17) keys += static_cast<char>(WaitKey());
  EXPECT_EQ(keys, "abcdefghijklmnopq");
}

}  // namespace
}  // namespace karn::testing

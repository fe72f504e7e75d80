// The mouse services in the graphics back end, on the window manager's pointer.

#include <gtest/gtest.h>

#include "tests/graph_window/graphics_fixture.h"

namespace karn::testing {
namespace {

using Mouse = GraphicsFixture;

TEST_F(Mouse, BeforeStartMouseReadsGiveNothingAlsoInAMode) {
  OpenScribbleMode();
  win32::SetCursorPos(100, 200);
  Push(Pointer(device::DisplayEventKind::ButtonDown, 100, 200, device::PointerButton::Left));
  Push(Pointer(device::DisplayEventKind::ButtonDown, 100, 200, device::PointerButton::Right));
  // Called for its side effect: it pumps the pushed events through the window procedure, which
  // records the buttons.
  IsKeyWaiting();
  EXPECT_EQ(ReadMouseX(), 0);
  EXPECT_EQ(ReadMouseY(), 0);
  EXPECT_FALSE(IsLeftButtonDown());
  EXPECT_FALSE(IsRightButtonDown());
  // Position and buttons were followed all along; starting the mouse only lets the reads through,
  // so the earlier values appear without any new event.
  StartMouse();
  EXPECT_EQ(ReadMouseX(), 100);
  EXPECT_EQ(ReadMouseY(), 200);
  EXPECT_TRUE(IsLeftButtonDown());
  EXPECT_TRUE(IsRightButtonDown());
}

TEST_F(Mouse, InAModeThePointerIsTheSystemsAndTheButtonsFollowTheMessages) {
  OpenScribbleMode();
  StartMouse();
  EXPECT_GT(MouseButtonCount, 0u);
  HideMousePointer();
  // Opening the mode took one from the count and HideMousePointer takes a second.
  EXPECT_EQ(CursorCount(), cursorCountAtStart_ - 2);
  ConfineMouse(10, 20, 300, 200);
  MoveMouseTo(319, 239);  // outside: kept inside, right and bottom excluded as on Windows
  EXPECT_EQ(ReadMouseX(), 299);
  EXPECT_EQ(ReadMouseY(), 199);
  // The wider area must be set before the next move, so that 319, 239 lies inside it and is
  // reached exactly.
  ConfineMouse(0, 0, 639, 479);
  MoveMouseTo(319, 239);
  EXPECT_EQ(ReadMouseX(), 319);
  EXPECT_EQ(ReadMouseY(), 239);

  // A button turns true only once the key test has pumped its message.
  Push(Pointer(device::DisplayEventKind::ButtonDown, 5, 6, device::PointerButton::Left));
  EXPECT_FALSE(IsLeftButtonDown());
  IsKeyWaiting();
  EXPECT_TRUE(IsLeftButtonDown());
  EXPECT_EQ(ReadMouseX(), 5);
  EXPECT_EQ(ReadMouseY(), 6);
  // Both events wait in the queue, and the single key test below must handle the two of them, in
  // order.
  Push(Pointer(device::DisplayEventKind::ButtonDown, 5, 6, device::PointerButton::Right));
  Push(Pointer(device::DisplayEventKind::ButtonUp, 5, 6, device::PointerButton::Left));
  IsKeyWaiting();
  EXPECT_FALSE(IsLeftButtonDown());
  EXPECT_TRUE(IsRightButtonDown());
  StopMouse();
}

TEST_F(Mouse, OutsideAModeThePointerServicesDoNothing) {
  OpenScribbleMode();
  MoveMouseTo(50, 60);
  CloseGraphicsMode();
  // Taken after the close, so that only the calls below can make a difference.
  const int count = CursorCount();
  HideMousePointer();
  MoveMouseTo(1, 1);
  ConfineMouse(0, 0, 9, 9);
  EXPECT_EQ(CursorCount(), count);
  // The position is read from the window manager itself, not through the mouse services being
  // tested. It must still be the 50, 60 set while the mode was open.
  win32::POINT point{};
  win32::GetCursorPos(&point);
  EXPECT_EQ(point.x, 50);
  EXPECT_EQ(point.y, 60);
}

}  // namespace
}  // namespace karn::testing

// The mouse services in the graphics back end.

#include <gtest/gtest.h>

#include "tests/graph_window/graphics_fixture.h"

namespace karn::test {
namespace {

using Mouse = GraphicsFixture;

TEST_F(Mouse, BeforeStartMouseReadsGiveNothingAlsoInAMode) {
  OpenScribbleMode();
  StandIn().cursor = {100, 200};
  GraphicsWindowProc(GraphicsWindow, win32::WM_LBUTTONDOWN, 0, 0);
  GraphicsWindowProc(GraphicsWindow, win32::WM_RBUTTONDOWN, 0, 0);
  EXPECT_EQ(ReadMouseX(), 0);
  EXPECT_EQ(ReadMouseY(), 0);
  EXPECT_FALSE(IsLeftButtonDown());
  EXPECT_FALSE(IsRightButtonDown());
  StartMouse();
  EXPECT_EQ(ReadMouseX(), 100);
  EXPECT_EQ(ReadMouseY(), 200);
  EXPECT_TRUE(IsLeftButtonDown());
  EXPECT_TRUE(IsRightButtonDown());
}

TEST_F(Mouse, InAModeThePointerIsTheSystemsAndTheButtonsFollowTheMessages) {
  OpenScribbleMode();
  StandIn().calls.clear();
  StartMouse();
  EXPECT_EQ(MouseButtonCount, 3u);
  HideMousePointer();
  ConfineMouse(0, 0, 639, 479);
  MoveMouseTo(319, 239);
  EXPECT_EQ(StandIn().calls,
            (std::vector<std::string>{"ShowCursor(0)", "ClipCursor(0, 0, 639, 479)",
                                      "SetCursorPos(319, 239)"}));
  EXPECT_EQ(StandIn().cursorCount, -2);
  EXPECT_EQ(ReadMouseX(), 319);
  EXPECT_EQ(ReadMouseY(), 239);
  EXPECT_FALSE(IsLeftButtonDown());
  GraphicsWindowProc(GraphicsWindow, win32::WM_LBUTTONDOWN, 0, 0);
  EXPECT_TRUE(IsLeftButtonDown());
  GraphicsWindowProc(GraphicsWindow, win32::WM_LBUTTONUP, 0, 0);
  EXPECT_FALSE(IsLeftButtonDown());
  StopMouse();
}

TEST_F(Mouse, WithoutAMouseNothingMovesAndNothingIsPressed) {
  OpenScribbleMode();
  StandIn().mouseButtons = 0;
  StandIn().cursor = {10, 10};
  StartMouse();
  GraphicsWindowProc(GraphicsWindow, win32::WM_LBUTTONDOWN, 0, 0);
  EXPECT_EQ(ReadMouseX(), 0);
  EXPECT_EQ(ReadMouseY(), 0);
  EXPECT_FALSE(IsLeftButtonDown());
}

TEST_F(Mouse, OutsideAModeThePointerServicesDoNothing) {
  StartGraphicsLibrary();
  HideMousePointer();
  ConfineMouse(0, 0, 9, 9);
  MoveMouseTo(1, 1);
  EXPECT_TRUE(StandIn().calls.empty());
}

}  // namespace
}  // namespace karn::test

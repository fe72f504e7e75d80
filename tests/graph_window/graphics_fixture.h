#pragma once
// The graphics library started as scribble starts it, over the DirectDraw substitute and the
// user32 stand-in; everything put back afterwards.

#include <gtest/gtest.h>

#include <cstring>

#include "lib/console/win32/console_win32.h"
#include "lib/graph/display_mode.h"
#include "lib/graph/display_objects.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/mouse.h"
#include "lib/graph/window_procedure.h"
#include "lib/runtime/startup.h"
#include "platform/win32/ddraw_display.h"
#include "tests/graph_window/user32_stand_in.h"

namespace karn::test {

class GraphicsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    StartRuntime();
    win32::ResetDisplay();
    ResetStandIn();
    GraphicsActive = false;
    WindowKeyCount = 0;
    LeftButtonDown = RightButtonDown = MiddleButtonDown = false;
    ResetMouseState();
  }
  void TearDown() override {
    if (GraphicsActive) CloseGraphicsMode();
    ReleaseDisplayObjects();
    DisplayObjectReady = false;
    GraphicsActive = false;
    ScreenWidth = ScreenHeight = 0;
    MaxColour = 0;
    ActivePage = 0;
    win32::ResetDisplay();
  }

  // Start-up and the 640 x 480 x 8 mode of scribble.
  void OpenScribbleMode() {
    StartGraphicsLibrary();
    OpenGraphicsMode(640, 480, 8);
    ASSERT_EQ(QueryResult(), 0);
  }

  win32::LRESULT Send(win32::UINT message, win32::WPARAM wParam = 0, win32::LPARAM lParam = 0) {
    return GraphicsWindowProc(GraphicsWindow, message, wParam, lParam);
  }

  static uint8_t* Page(int page) { return page == 0 ? FrontPageAddress : BackPageAddress; }
  static uint8_t PixelOf(int page, int x, int y) { return Page(page)[y * Pitch + x]; }
  // A picture that differs between the pages and from row to row.
  static void PaintPages() {
    for (int page = 0; page < 2; ++page) {
      for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
          Page(page)[y * Pitch + x] = static_cast<uint8_t>(x * 7 + y * 3 + page * 100);
        }
      }
    }
  }
  static bool PagesArePainted() {
    for (int page = 0; page < 2; ++page) {
      for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
          if (PixelOf(page, x, y) != static_cast<uint8_t>(x * 7 + y * 3 + page * 100)) return false;
        }
      }
    }
    return true;
  }
  static void WipePages(uint8_t value) {
    std::memset(FrontPageAddress, value, static_cast<size_t>(PageBytes));
    std::memset(BackPageAddress, value, static_cast<size_t>(PageBytes));
  }
};

}  // namespace karn::test

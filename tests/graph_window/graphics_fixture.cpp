/*
 * Gives each test a known graphics library on a scripted display and clock, and clears the shared
 * globals afterwards. SetUp installs the devices before a test starts the library, and TearDown
 * closes the mode, destroys the window and releases the display objects before it takes the
 * devices away. The library keeps its state in globals, so a value not reset here can reach the
 * next test.
 */
#include "tests/graph_window/graphics_fixture.h"
#include "lib/console/win32/window_keys.h"
#include "lib/graph/graphics_window.h"

namespace karn::testing {
namespace {
// Kept outside the fixture because gtest builds a new fixture object for each test, while the
// registration lasts for the whole process.
bool classRegistered = false;
}  // namespace

void GraphicsFixture::SetUp() {
  StartRuntime();
  device::InstallDisplay(&display_);
  clock_.SetMilliseconds(1000);
  device::InstallClock(&clock_);
  win32::ResetDisplay();
  GraphicsActive = false;
  WindowKeyCount = 0;
  LeftButtonDown = RightButtonDown = MiddleButtonDown = false;
  ResetMouseState();
  cursorCountAtStart_ = CursorCount();
}

void GraphicsFixture::TearDown() {
  classRegistered = classRegistered || WindowClassRegistered;
  if (GraphicsActive) CloseGraphicsMode();
  if (win32::window_system::IsWindow(GraphicsWindow)) win32::DestroyWindow(GraphicsWindow);
  display_.onWait = nullptr;
  display_.onWarp = nullptr;
  ReleaseDisplayObjects();
  DisplayObjectReady = false;
  GraphicsActive = false;
  ScreenWidth = ScreenHeight = 0;
  MaxColour = 0;
  ActivePage = 0;
  win32::InstallDisplayDriver(nullptr);
  device::InstallClock(nullptr);
  device::InstallDisplay(nullptr);
}

void GraphicsFixture::StartLibrary() {
  StartGraphicsLibrary();
  // Set after start-up, so that the remembered value is the one that stands.
  WindowClassRegistered = classRegistered;
}

void GraphicsFixture::OpenScribbleMode() {
  StartLibrary();
  OpenGraphicsMode(640, 480, 8);
  ASSERT_EQ(QueryResult(), 0);
  classRegistered = WindowClassRegistered;
}

int GraphicsFixture::CursorCount() {
  // ShowCursor can only answer by changing the count, so one step up and one down leaves it as it
  // was and returns it.
  win32::ShowCursor(win32::TRUE);
  return win32::ShowCursor(win32::FALSE);
}

void GraphicsFixture::PaintPages() {
  for (int page = 0; page < 2; ++page) {
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        // Assumes one byte per pixel. The sum wraps at 256: x 5, y 0 on page 1 gives 35 + 100 =
        // 135. PagesArePainted must use the same formula.
        Page(page)[y * Pitch + x] = static_cast<uint8_t>(x * 7 + y * 3 + page * 100);
      }
    }
  }
}

bool GraphicsFixture::PagesArePainted() {
  for (int page = 0; page < 2; ++page) {
    for (int y = 0; y < ScreenHeight; ++y) {
      for (int x = 0; x < ScreenWidth; ++x) {
        if (PixelOf(page, x, y) != static_cast<uint8_t>(x * 7 + y * 3 + page * 100)) return false;
      }
    }
  }
  return true;
}

void GraphicsFixture::WipePages(uint8_t value) {
  std::memset(FrontPageAddress, value, static_cast<size_t>(PageBytes));
  std::memset(BackPageAddress, value, static_cast<size_t>(PageBytes));
}

}  // namespace karn::testing

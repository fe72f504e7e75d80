#pragma once
// The graphics library started as scribble starts it, over the window manager and DirectDraw
// on a scripted display and clock; everything put back afterwards.

#include <gtest/gtest.h>

#include <cstring>

#include "device/clock/fake_clock.h"
#include "lib/console/win32/console_win32.h"
#include "lib/graph/display_mode.h"
#include "lib/graph/display_objects.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/graphics_window.h"
#include "lib/graph/mouse.h"
#include "lib/graph/window_procedure.h"
#include "lib/runtime/startup.h"
#include "platform/win32/fake_ddraw.h"
#include "platform/win32/window_system.h"
#include "tests/graph_window/hooked_display.h"

namespace karn::testing {

class GraphicsFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // StartGraphicsLibrary, once per test. The window class outlives a test (the window
  // manager never forgets one), so a later start-up knows it is registered.
  void StartLibrary();
  // Start-up and the 640 x 480 x 8 mode of scribble.
  void OpenScribbleMode();

  win32::LRESULT Send(win32::UINT message, win32::WPARAM wParam = 0, win32::LPARAM lParam = 0) {
    return GraphicsWindowProc(GraphicsWindow, message, wParam, lParam);
  }
  bool WindowExists() const { return win32::window_system::IsWindow(GraphicsWindow); }
  // The system pointer's display count now (ShowCursor answers it).
  static int CursorCount();

  // Scripted input.
  void Push(const device::DisplayEvent& event) { display_.fake.Push(event); }
  static device::DisplayEvent Key(bool down, uint16_t usage, uint16_t modifiers = 0) {
    return device::ScriptedKey(down, usage, modifiers);
  }
  static device::DisplayEvent Pointer(device::DisplayEventKind kind, int32_t x, int32_t y,
                                      device::PointerButton button = device::PointerButton::None) {
    return device::ScriptedPointer(kind, x, y, button);
  }
  static device::DisplayEvent Plain(device::DisplayEventKind kind) {
    return device::ScriptedEvent(kind);
  }

  static uint8_t* Page(int page) { return page == 0 ? FrontPageAddress : BackPageAddress; }
  static uint8_t PixelOf(int page, int x, int y) { return Page(page)[y * Pitch + x]; }
  // A picture that differs between the pages and from pixel to pixel.
  static void PaintPages();
  static bool PagesArePainted();
  static void WipePages(uint8_t value);

  HookedDisplay display_;
  device::FakeClock clock_;
  int cursorCountAtStart_ = 0;
};

}  // namespace karn::testing

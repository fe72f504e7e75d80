#pragma once
// A window on a fake display, with a fake clock, for the window manager's tests.

#include <gtest/gtest.h>

#include "device/clock/fake_clock.h"
#include "device/display/fake_display.h"
#include "platform/win32/user32.h"
#include "tests/window/message_sequence.h"

namespace karn::testing {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A full-screen pop-up window of the recording class, shown; Received emptied.
  win32::HWND OpenWindow(win32::WNDPROC procedure = RecordingProcedure);

  // Removes, translates and dispatches every message, as a program's key test does.
  void Pump();
  // The focus goes and comes back, which lets go of every key held; Received emptied.
  void ForgetHeldKeys();

  static device::DisplayEvent Key(bool down, uint16_t usage, uint16_t modifiers = 0,
                                  bool repeat = false) {
    return device::ScriptedKey(down, usage, modifiers, repeat);
  }
  static device::DisplayEvent Pointer(device::DisplayEventKind kind, int32_t x, int32_t y,
                                      device::PointerButton button = device::PointerButton::None) {
    return device::ScriptedPointer(kind, x, y, button);
  }
  static device::DisplayEvent Plain(device::DisplayEventKind kind) {
    return device::ScriptedEvent(kind);
  }

  device::FakeDisplay display_;
  device::FakeClock clock_;
  win32::HWND window_ = nullptr;
  bool quitSeen_ = false;
  win32::WPARAM quitCode_ = 0;
};

}  // namespace karn::testing

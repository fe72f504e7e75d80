/*
 * Gives each window test its own fake display and clock, and runs the message loop that carries
 * scripted events to the recording procedures. Those write to the global Received, which is
 * emptied at set-up, opening and tear-down so that ExpectSequence sees one test's messages only.
 * The fakes belong to the fixture, so they are uninstalled last, after the window is destroyed.
 */
#include "tests/window/window_fixture.h"

namespace karn::testing {

void WindowTest::SetUp() {
  device::InstallDisplay(&display_);
  clock_.SetMilliseconds(1000);
  device::InstallClock(&clock_);
  // The classes outlast a test, and registering a name twice fails, so this happens once per
  // process.
  static bool registered = false;
  if (!registered) {
    struct Entry {
      const char* name;
      win32::WNDPROC procedure;
    };
    for (const Entry& entry : {Entry{"RECORD", RecordingProcedure},
                               Entry{"RECORD_CLOSABLE", RecordingClosableProcedure}}) {
      win32::WNDCLASSA windowClass{};
      windowClass.style = win32::CS_HREDRAW | win32::CS_VREDRAW;
      windowClass.lpfnWndProc = entry.procedure;
      windowClass.lpszClassName = entry.name;
      ASSERT_NE(win32::RegisterClassA(&windowClass), 0);
    }
    registered = true;
  }
  Received.clear();
}

void WindowTest::TearDown() {
  if (window_ != nullptr) win32::DestroyWindow(window_);
  Pump();  // a quit left unread
  Received.clear();
  device::InstallClock(nullptr);
  device::InstallDisplay(nullptr);
}

win32::HWND WindowTest::OpenWindow(win32::WNDPROC procedure) {
  // Any procedure but RecordingProcedure gets the closable class.
  const char* name = procedure == RecordingProcedure ? "RECORD" : "RECORD_CLOSABLE";
  window_ = win32::CreateWindowExA(win32::WS_EX_TOPMOST, name, "test", win32::WS_POPUP, 0, 0,
                                   win32::GetSystemMetrics(win32::SM_CXSCREEN),
                                   win32::GetSystemMetrics(win32::SM_CYSCREEN), nullptr, nullptr,
                                   nullptr, nullptr);
  EXPECT_NE(window_, nullptr);
  win32::ShowWindow(window_, win32::SW_SHOW);
  Received.clear();
  return window_;
}

void WindowTest::ForgetHeldKeys() {
  display_.Push(Plain(device::DisplayEventKind::FocusLost));
  display_.Push(Plain(device::DisplayEventKind::FocusGained));
  Pump();
  Received.clear();
}

void WindowTest::Pump() {
  win32::MSG message{};
  // Stops at the first empty poll: a button release held back behind its press needs another Pump.
  while (win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
    // A quit is noted without ending the loop, so the queue is still drained.
    if (message.message == win32::WM_QUIT) {
      quitSeen_ = true;
      quitCode_ = message.wParam;
      continue;
    }
    win32::TranslateMessage(&message);
    win32::DispatchMessageA(&message);
  }
}

}  // namespace karn::testing

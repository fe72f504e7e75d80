#pragma once
// Private to user32: the windows, the thread's queue and the pointer, shared by the files
// that make up the window manager.

#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "device/display/frame_presenter.h"
#include "platform/win32/user32.h"
#include "platform/win32/window_system.h"

namespace win32::user32_detail {

struct WindowClassEntry {
  std::string name;
  WNDPROC procedure;
  UINT style;
};

struct Window {
  WNDPROC procedure;
  DWORD style;
  DWORD exStyle;
  RECT rect;
  bool visible = false;
  bool active = false;
  bool destroying = false;
};

// A posted message and, for a key-down, the character TranslateMessage makes of it (0 for
// none).
struct QueuedMessage {
  MSG message;
  uint16_t character;
};

struct WindowManager {
  std::vector<WindowClassEntry> classes;
  std::vector<Window*> windows;
  HWND focus = nullptr;          // the window that takes input
  HWND displayWindow = nullptr;  // the window DirectDraw bound

  std::deque<QueuedMessage> queue;
  bool unseen = false;  // a message came since the thread last looked
  bool quitPosted = false;
  int quitCode = 0;
  QueuedMessage lastTaken{};
  int emptyPeeks = 0;

  // Keys: which virtual keys are down; the modifiers of the last key event.
  bool keyDown[256] = {};
  uint16_t modifiers = 0;
  bool awaitingText = false;  // a key of another layout: its character comes as text

  // Pointer: position in mode pixels, confinement, display count, buttons held.
  POINT pointer{0, 0};
  bool clipped = false;
  RECT clip{0, 0, 0, 0};
  int cursorCount = 0;
  WPARAM buttons = 0;

  // Display mode and presenter.
  bool modeHeld = false;
  uint32_t modeWidth = 0;
  uint32_t modeHeight = 0;
  window_system::PageSource page = nullptr;
  device::FramePresenter presenter;
};

WindowManager& Manager();

Window* Find(HWND window);
DWORD TickMilliseconds();

// Appends a message to the queue.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam, uint16_t character = 0);
// Reads the display device's pending events into the queue; with a timeout, waits up to it
// for the first one. Answers whether an event came.
bool PumpDevice(uint32_t timeoutMilliseconds);
// Turns one device event into queued messages.
void PostDeviceEvent(const device::DisplayEvent& event);

// The screen's size: the mode's while one is held, else the desktop's.
void ScreenSize(LONG& width, LONG& height);
// The pointer moved (from the device or SetCursorPos): clamped to the screen and ClipCursor.
POINT ClampPointer(LONG x, LONG y);

// A quit requested from a signal whose WM_QUIT was not yet read; and its reading.
bool SignalQuitPending();
void SignalQuitRead();

}  // namespace win32::user32_detail

#pragma once
// Private to platform/win32: the window table (user32_windows.cpp), as the rest of the window
// manager and DirectDraw reach it.

#include "platform/win32/user32.h"

namespace win32 {

namespace window_system {

// Whether the window exists (and is not yet destroyed).
bool IsWindow(HWND window);
// Calls the window's procedure at once, as a sent message.
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace window_system

namespace user32_detail {

// The window that has the focus (the last one shown); nullptr for none.
HWND FocusWindow();
// The window that input goes to: the focus window, else the first window made; nullptr while
// there is none.
HWND InputWindow();

}  // namespace user32_detail

}  // namespace win32

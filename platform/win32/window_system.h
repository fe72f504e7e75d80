#pragma once
// Private to platform/win32: what the window manager shares with DirectDraw and the message
// box. The windows live on the display device (device/display); DirectDraw binds a window,
// holds a display mode and names the page the screen shows; the message calls present that
// page on the main thread, between drawing steps.

#include <cstdint>

#include "device/display/display.h"
#include "platform/win32/user32.h"

namespace win32::window_system {

// The display device the windows are on.
device::Display& Display();

// Whether the window exists (and is not yet destroyed).
bool IsWindow(HWND window);
// Calls the window's procedure at once, as a sent message.
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The page the screen shows, filled in when a frame is due; false when there is none.
using PageSource = bool (*)(device::PageView& page);

// A display object took the display for the window (exclusive, full screen).
void BindDisplay(HWND window);
// The display mode is set: the screen shows `page` at width x height. The window receives
// WM_DISPLAYCHANGE.
void HoldMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, PageSource page);
// The display is given back: the window shows nothing of the mode.
void ReleaseMode();
// Whether a display mode is held, and its size.
bool ModeHeld(uint32_t& width, uint32_t& height);

// Presents the page when a frame is due and it changed; the message calls call this.
void PresentIfDue();
// Frames presented since the program started.
uint64_t FramesPresented();

}  // namespace win32::window_system

#pragma once
// Private to platform/win32: the display the windows are on (user32_display.cpp), as
// DirectDraw and the rest of the window manager use it. The windows live on the display
// device (device/display); DirectDraw binds a window, holds a display mode and names the page
// the screen shows; the message calls present that page on the main thread, between drawing
// steps. The window table that DirectDraw checks windows against is user32_windows.h.

#include <cstdint>

#include "device/display/display.h"
#include "platform/win32/user32.h"
#include "platform/win32/user32_windows.h"

namespace win32 {

namespace window_system {

// The display device the windows are on.
device::Display& Display();
// The screen's size, and the display's window made: calls that may wait on the host (a
// terminal asked what it can show), during which a quit signal ends the program at once.
device::ScreenSize DesktopSize();
bool OpenDisplay();

// The page the screen shows, filled in when a frame is due; false when there is none.
using PageSource = bool (*)(device::PageView& page);

// A display object took the display for the window (exclusive, full screen).
void BindDisplay(HWND window);
// The window is being destroyed: a display bound to it is bound to none.
void ForgetBoundWindow(HWND window);
// The display mode is set: the screen shows `page` at width x height. The bound window (else
// the focus window) receives WM_DISPLAYCHANGE.
void HoldMode(uint32_t width, uint32_t height, uint32_t bitsPerPixel, PageSource page);
// The display is given back: the window shows nothing of the mode.
void ReleaseMode();

// Presents the page when a frame is due and it changed; the message calls call this.
void PresentIfDue();
// How long until the next frame is due, in milliseconds, rounded up (0: due now; UINT32_MAX
// while no mode is held).
uint32_t MillisecondsUntilFrameDue();
// Something happened that may change the page (input reached the queue, DirectDraw ended a
// lock or changed a palette): the next frame shows it at once if the last one is older than
// a frame.
void PageMayChange();
// Frames presented since the program started.
uint64_t FramesPresented();

}  // namespace window_system

namespace user32_detail {

// The screen's size: the mode's while one is held, else the desktop's.
void ScreenSize(LONG& width, LONG& height);

}  // namespace user32_detail

}  // namespace win32

#pragma once
// Private to user32: the system pointer's position (user32_pointer.cpp), as the device input,
// the queue and the display mode move and read it.

#include "platform/win32/user32.h"

namespace win32::user32_detail {

// Where the pointer is, in screen (mode) pixels.
POINT PointerPosition();
// The pointer moved (a device event): to x, y clamped to the screen and to ClipCursor's
// rectangle. Answers where it now is.
POINT MovePointer(LONG x, LONG y);

}  // namespace win32::user32_detail

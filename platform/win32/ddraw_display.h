#pragma once
// The display behind the DirectDraw substitute: its modes and the frame (page 0 and its
// palette) that the screen shows. Surface memory is ordinary memory; a row may be longer than
// its pixels.
//
// Everything here runs on the program's main thread, as DirectDraw itself does.

#include "platform/win32/ddraw.h"

namespace win32 {

struct DisplayMode {
  DWORD width;
  DWORD height;
  DWORD bitsPerPixel;  // 8, 15, 16, 24 or 32
};

// The colour masks a surface of the given depth reports (all 0 for 8 bits).
struct ColourMasks {
  DWORD red;
  DWORD green;
  DWORD blue;
};
ColourMasks MasksForDepth(DWORD bitsPerPixel);

// The depths every size up to the desktop's is offered at.
constexpr DWORD kDisplayDepths[] = {8, 15, 16, 24, 32};

// The mode the display is in now: the desktop mode unless a display object set one.
DisplayMode CurrentDisplayMode();

// What the screen shows: the primary surface of the display object that holds the display,
// and in 8-bit modes the palette attached to it.
struct DisplayFrame {
  const BYTE* memory;  // row 0, pixel 0
  LONG pitch;          // bytes from one row to the next
  DWORD width;
  DWORD height;
  DWORD bitsPerPixel;
  ColourMasks masks;
  bool hasPalette;
  PALETTEENTRY palette[256];  // all 0 without a palette
};
// False when no primary surface is on the screen.
bool QueryDisplayFrame(DisplayFrame* frame);

}  // namespace win32

#pragma once
// The display behind the DirectDraw substitute: the modes it offers, the faults a test can
// make it show, a log of the calls it received, and the frame (page 0 and its palette) that a
// presenter shows. Surface memory is ordinary memory; a row may be longer than its pixels.
//
// Everything here runs on the program's main thread, as DirectDraw itself does.

#include <string>
#include <vector>

#include "platform/win32/ddraw.h"

namespace win32 {

struct DisplayMode {
  DWORD width;
  DWORD height;
  DWORD bitsPerPixel;  // 8, 15, 16, 24 or 32
};

struct DisplayConfig {
  // The modes SetDisplayMode accepts.
  std::vector<DisplayMode> modes;
  // The mode the display is in while no display object holds it exclusively.
  DisplayMode desktopMode{1024, 768, 32};
  // Bytes added to every surface row after its pixels (rounded up to 4 bytes).
  DWORD pitchPaddingBytes = 0;
  // Faults: the named operation fails with a DirectDraw error.
  bool failCreate = false;             // DirectDrawCreate
  bool withoutDirectDraw2 = false;     // QueryInterface(IID_IDirectDraw2)
  bool failCooperativeLevel = false;   // SetCooperativeLevel
  bool failCreateSurface = false;      // CreateSurface
  bool failAttachedSurface = false;    // GetAttachedSurface
  bool failLock = false;               // Lock
  bool failCreatePalette = false;      // CreatePalette
  bool failSetPalette = false;         // SetPalette
};

// 640 x 480, 800 x 600 and 1024 x 768, each at 8, 15, 16, 24 and 32 bits per pixel.
std::vector<DisplayMode> StandardDisplayModes();

// The configuration in force; a fresh display has the standard modes and no faults.
DisplayConfig& CurrentDisplayConfig();

// Back to the fresh configuration with an empty call log; when no object is alive, the
// numbering of objects in the log starts again at 1. Objects still alive stay alive.
void ResetDisplay();

// The colour masks a surface of the given depth reports (all 0 for 8 bits).
struct ColourMasks {
  DWORD red;
  DWORD green;
  DWORD blue;
};
ColourMasks MasksForDepth(DWORD bitsPerPixel);

// Objects alive now, by kind.
struct LiveDisplayObjects {
  int displayObjects;
  int surfaces;  // primary surfaces and back buffers
  int palettes;
};
LiveDisplayObjects CountLiveDisplayObjects();

// One line per call received, e.g. "SetDisplayMode(640, 480, 8, 0, 1) = 0"; objects are named
// by kind and creation number: "palette#2".
const std::vector<std::string>& DisplayCallLog();
void ClearDisplayCallLog();

// The mode the display is in now: the desktop mode unless a display object holds it.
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

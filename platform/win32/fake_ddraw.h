#pragma once
// For tests: a scripted display driver under the DirectDraw substitute, with the modes it
// offers, faults it can show, the objects alive and a log of the calls made on them.
// ResetDisplay installs it; InstallDisplayDriver(nullptr) puts the host driver back.

#include <string>
#include <vector>

#include "platform/win32/ddraw_driver.h"

namespace win32 {

struct DisplayConfig {
  // The modes SetDisplayMode accepts.
  std::vector<DisplayMode> modes;
  // The mode the display is in while no display object holds it exclusively.
  DisplayMode desktopMode{1024, 768, 32};
  // Bytes added to every surface row after its pixels (rounded up to 4 bytes).
  DWORD pitchPaddingBytes = 0;
  // Faults: the named operation fails with a DirectDraw error.
  bool failCreate = false;            // DirectDrawCreate
  bool withoutDirectDraw2 = false;    // QueryInterface(IID_IDirectDraw2)
  bool failCooperativeLevel = false;  // SetCooperativeLevel
  bool failCreateSurface = false;     // CreateSurface
  bool failAttachedSurface = false;   // GetAttachedSurface
  bool failLock = false;              // Lock
  bool failCreatePalette = false;     // CreatePalette
  bool failSetPalette = false;        // SetPalette
};

// 640 x 480, 800 x 600 and 1024 x 768, each at 8, 15, 16, 24 and 32 bits per pixel.
std::vector<DisplayMode> StandardDisplayModes();

// Installs the scripted driver with the fresh configuration (standard modes, no faults)
// and an empty call log; when no object is alive, the numbering of objects in the log
// starts again at 1. Objects still alive stay alive.
void ResetDisplay();

// The scripted driver's configuration, read at every call.
DisplayConfig& CurrentDisplayConfig();

// One line per call received, e.g. "SetDisplayMode(640, 480, 8, 0, 1) = 0"; objects are named
// by kind and creation number: "palette#2".
const std::vector<std::string>& DisplayCallLog();
void ClearDisplayCallLog();

// Objects the scripted driver handed out that are alive now, by kind.
struct LiveDisplayObjects {
  int displayObjects;
  int surfaces;  // primary surfaces and back buffers
  int palettes;
};
LiveDisplayObjects CountLiveDisplayObjects();

}  // namespace win32

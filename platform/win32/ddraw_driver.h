#pragma once
// The display driver under the DirectDraw substitute: the display object it opens, the modes it
// offers, the display it binds to a window. The host driver puts the display on the window
// manager (user32 and the display device); tests install a scripted driver in its place.

#include "platform/win32/ddraw_display.h"

namespace win32 {

class DisplayDriver {
 public:
  virtual ~DisplayDriver() = default;

  // DirectDrawCreate's display object (with the caller's reference), or why there is none.
  virtual HRESULT OpenDirectDraw(IDirectDraw** directDraw) = 0;

  // The mode the display is in while no display object holds it.
  virtual DisplayMode DesktopMode() = 0;
  virtual bool OffersMode(const DisplayMode& mode) = 0;
  // Bytes after every surface row's pixels.
  virtual DWORD RowPaddingBytes() = 0;

  // The display taken for a window (DD_OK) and given back.
  virtual HRESULT TakeDisplay(HWND window) = 0;
  virtual void GiveDisplayBack() = 0;
  // The mode is set; the screen shows the primary surface (QueryDisplayFrame) from now on.
  virtual void ModeSet(const DisplayMode& mode) = 0;
};

// Installs a driver (a scripted one in tests); nullptr puts the host driver back. A test
// installs while no display object is alive, and puts the host back once none is.
void InstallDisplayDriver(DisplayDriver* driver);

}  // namespace win32

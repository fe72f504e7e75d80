#pragma once
// The display driver under the DirectDraw substitute: the modes it offers, the display it
// binds to a window, and what it answers to each operation. The host driver puts the
// display on the window manager (user32 and the display device); tests install a scripted
// driver through the same slot.

#include "device/seam/device_slot.h"
#include "platform/win32/ddraw_display.h"

namespace win32 {

enum class DriverOperation {
  Create,            // DirectDrawCreate
  QueryDirectDraw2,  // QueryInterface(IID_IDirectDraw2)
  SetCooperativeLevel,
  CreateSurface,
  GetAttachedSurface,
  Lock,
  CreatePalette,
  SetPalette,
};

class DisplayDriver {
 public:
  virtual ~DisplayDriver() = default;

  // The mode the display is in while no display object holds it.
  virtual DisplayMode DesktopMode() = 0;
  virtual bool OffersMode(const DisplayMode& mode) = 0;
  // Bytes after every surface row's pixels.
  virtual DWORD RowPaddingBytes() = 0;
  // DD_OK to go on with the operation, or the error it fails with.
  virtual HRESULT Answer(DriverOperation operation) = 0;

  // The display taken for a window (DD_OK) and given back.
  virtual HRESULT TakeDisplay(HWND window) = 0;
  virtual void GiveDisplayBack() = 0;
  // The mode is set; the screen shows the primary surface (QueryDisplayFrame) from now on.
  virtual void ModeSet(const DisplayMode& mode) = 0;

  // Whether the driver wants a line for every call it sees (a trace), and the line.
  virtual bool KeepsCallLines() = 0;
  virtual void CallLine(const char* line) = 0;
};

// The driver DirectDraw uses: the host driver unless a test installed another.
extern device::DeviceSlot<DisplayDriver> CurrentDisplayDriver;

}  // namespace win32

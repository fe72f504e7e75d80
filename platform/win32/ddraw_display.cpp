// The display every display object shares, the host display driver (the window manager's
// screen), and DirectDrawCreate.

#include "platform/win32/ddraw_display.h"

#include <cstring>

#include "device/seam/device_slot.h"
#include "platform/win32/ddraw_objects.h"
#include "platform/win32/window_system.h"

namespace win32 {
namespace {

// The screen as the window manager has it: every size up to the desktop's at each depth.
class HostDisplayDriver final : public DisplayDriver {
 public:
  HRESULT OpenDirectDraw(IDirectDraw** directDraw) override {
    *directDraw = ddraw_detail::MakeDisplayObject();
    return DD_OK;
  }
  DisplayMode DesktopMode() override {
    device::ScreenSize desktop = window_system::DesktopSize();
    return DisplayMode{desktop.width, desktop.height, 32};
  }
  // A mode passes when its depth is in kDisplayDepths and neither side is zero or larger than the
  // desktop's. On a 1024 x 768 desktop, 1024 x 768 at 15 bits passes, while 1024 x 800 fails on
  // height alone.
  bool OffersMode(const DisplayMode& mode) override {
    bool depthOffered = false;
    for (DWORD depth : kDisplayDepths) depthOffered = depthOffered || depth == mode.bitsPerPixel;
    const DisplayMode desktop = DesktopMode();
    return depthOffered && mode.width > 0 && mode.height > 0 && mode.width <= desktop.width &&
           mode.height <= desktop.height;
  }
  DWORD RowPaddingBytes() override { return 0; }
  HRESULT TakeDisplay(HWND window) override {
    // Checked before binding, so a bad handle leaves the display binding as it was.
    if (!window_system::IsWindow(window)) return DDERR_INVALIDPARAMS;
    window_system::BindDisplay(window);
    return DD_OK;
  }
  void GiveDisplayBack() override {
    window_system::ReleaseMode();
    window_system::BindDisplay(nullptr);
  }
  void ModeSet(const DisplayMode& mode) override {
    // Hands over the ShownPage function instead of a page, so the primary surface need not exist
    // yet when the mode is set.
    window_system::HoldMode(mode.width, mode.height, mode.bitsPerPixel, ShownPage);
  }

 private:
  static bool ShownPage(device::PageView& page) {
    // Static because the page handed out points at the palette array after this function returns;
    // the next call overwrites both.
    static DisplayFrame frame;
    static device::PaletteColour palette[256];
    if (!QueryDisplayFrame(&frame)) return false;
    page = device::PageView{frame.memory,      frame.pitch,        frame.width,
                            frame.height,      frame.bitsPerPixel, frame.masks.red,
                            frame.masks.green, frame.masks.blue,   nullptr};
    if (frame.hasPalette) {
      for (int i = 0; i < 256; ++i) {
        // Copies the three colours and drops peFlags.
        palette[i] = {frame.palette[i].peRed, frame.palette[i].peGreen, frame.palette[i].peBlue};
      }
      page.palette = palette;
    }
    return true;
  }
};

DisplayDriver* MakeHostDriver() {
  return new HostDisplayDriver();
}

device::DeviceSlot<DisplayDriver> driverSlot(MakeHostDriver);

}  // namespace

void InstallDisplayDriver(DisplayDriver* driver) {
  driverSlot.Install(driver);
}

namespace ddraw_detail {

SharedDisplay& Shared() {
  static SharedDisplay shared;
  return shared;
}

DisplayDriver& Driver() {
  return driverSlot.Current();
}

}  // namespace ddraw_detail

ColourMasks MasksForDepth(DWORD bitsPerPixel) {
  switch (bitsPerPixel) {
    case 15:
      // Five bits per colour, with bit 15 unused; at 16 bits green gains a sixth bit, so its mask
      // grows from 0x03E0 to 0x07E0 and red moves up one.
      return ColourMasks{0x7C00, 0x03E0, 0x001F};
    case 16:
      return ColourMasks{0xF800, 0x07E0, 0x001F};
    case 24:
    case 32:
      return ColourMasks{0xFF0000, 0x00FF00, 0x0000FF};
    default:
      return ColourMasks{0, 0, 0};
  }
}

DisplayMode CurrentDisplayMode() {
  const ddraw_detail::SharedDisplay& shared = ddraw_detail::Shared();
  // The stored mode starts as 0 x 0 x 0 and means something only once modeSet is true; until then
  // the driver is asked on each call.
  return shared.modeSet ? shared.mode : ddraw_detail::Driver().DesktopMode();
}

bool QueryDisplayFrame(DisplayFrame* frame) {
  const ddraw_detail::Surface* primary = ddraw_detail::Shared().primary;
  // A surface can outlive its display object; Orphan then clears its owner, and it no longer
  // counts as shown. The caller's frame is left untouched on false.
  if (primary == nullptr || primary->Owner() == nullptr) return false;
  // Borrowed, not copied: the pointer is good only while the surface lives, whereas the palette
  // entries below are copied into the frame.
  frame->memory = primary->Memory();
  frame->pitch = primary->Pitch();
  frame->width = primary->Width();
  frame->height = primary->Height();
  frame->bitsPerPixel = primary->BitsPerPixel();
  frame->masks = MasksForDepth(primary->BitsPerPixel());
  IDirectDrawPalette* palette = primary->AttachedPalette();
  frame->hasPalette = palette != nullptr;
  if (palette != nullptr) {
    palette->GetEntries(0, 0, 256, frame->palette);
  } else {
    // Callers may reuse a frame, as ShownPage does, so colours from an earlier palette must be
    // cleared.
    std::memset(frame->palette, 0, sizeof(frame->palette));
  }
  return true;
}

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** directDraw, IUnknown* outer) {
  // The result pointer is checked first, so that it can be nulled before the later checks, which
  // then fail with a null object.
  if (directDraw == nullptr) return DDERR_INVALIDPARAMS;
  *directDraw = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  if (driver != nullptr) return DDERR_INVALIDPARAMS;
  return ddraw_detail::Driver().OpenDirectDraw(directDraw);
}

}  // namespace win32

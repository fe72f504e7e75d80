// The display every display object shares, the host display driver (the window manager's
// screen), and DirectDrawCreate.

#include "platform/win32/ddraw_display.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win32/ddraw_objects.h"
#include "platform/win32/window_system.h"

namespace win32 {
namespace {

// The screen as the window manager has it: every size up to the desktop's at each depth.
class HostDisplayDriver final : public DisplayDriver {
 public:
  DisplayMode DesktopMode() override {
    device::ScreenSize desktop = window_system::Display().DesktopSize();
    return DisplayMode{desktop.width, desktop.height, 32};
  }
  bool OffersMode(const DisplayMode& mode) override {
    bool depthOffered = false;
    for (DWORD depth : kDisplayDepths) depthOffered = depthOffered || depth == mode.bitsPerPixel;
    const DisplayMode desktop = DesktopMode();
    return depthOffered && mode.width > 0 && mode.height > 0 && mode.width <= desktop.width &&
           mode.height <= desktop.height;
  }
  DWORD RowPaddingBytes() override { return 0; }
  HRESULT Answer(DriverOperation) override { return DD_OK; }
  HRESULT TakeDisplay(HWND window) override {
    if (!window_system::IsWindow(window)) return DDERR_INVALIDPARAMS;
    window_system::BindDisplay(window);
    return DD_OK;
  }
  void GiveDisplayBack() override {
    window_system::ReleaseMode();
    window_system::BindDisplay(nullptr);
  }
  void ModeSet(const DisplayMode& mode) override {
    window_system::HoldMode(mode.width, mode.height, mode.bitsPerPixel, ShownPage);
  }
  bool KeepsCallLines() override { return false; }
  void CallLine(const char*) override {}

 private:
  static bool ShownPage(device::PageView& page) {
    static DisplayFrame frame;
    static device::PaletteColour palette[256];
    if (!QueryDisplayFrame(&frame)) return false;
    page = device::PageView{frame.memory,      frame.pitch,        frame.width,
                            frame.height,      frame.bitsPerPixel, frame.masks.red,
                            frame.masks.green, frame.masks.blue,   nullptr};
    if (frame.hasPalette) {
      for (int i = 0; i < 256; ++i) {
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

}  // namespace

device::DeviceSlot<DisplayDriver> CurrentDisplayDriver(MakeHostDriver);

namespace ddraw_detail {

SharedDisplay& Shared() {
  static SharedDisplay shared;
  return shared;
}

DisplayDriver& Driver() {
  return CurrentDisplayDriver.Current();
}

void NoteCall(const char* format, ...) {
  DisplayDriver& driver = Driver();
  if (!driver.KeepsCallLines()) return;
  char line[160];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof(line), format, arguments);
  va_end(arguments);
  driver.CallLine(line);
}

}  // namespace ddraw_detail

ColourMasks MasksForDepth(DWORD bitsPerPixel) {
  switch (bitsPerPixel) {
    case 15:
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

LiveDisplayObjects CountLiveDisplayObjects() {
  return ddraw_detail::Shared().live;
}

DisplayMode CurrentDisplayMode() {
  const ddraw_detail::SharedDisplay& shared = ddraw_detail::Shared();
  return shared.modeSet ? shared.mode : ddraw_detail::Driver().DesktopMode();
}

bool QueryDisplayFrame(DisplayFrame* frame) {
  const ddraw_detail::Surface* primary = ddraw_detail::Shared().primary;
  if (primary == nullptr || primary->Owner() == nullptr) return false;
  frame->memory = primary->Memory();
  frame->pitch = primary->Pitch();
  frame->width = primary->Width();
  frame->height = primary->Height();
  frame->bitsPerPixel = primary->BitsPerPixel();
  frame->masks = MasksForDepth(primary->BitsPerPixel());
  const ddraw_detail::Palette* palette = primary->AttachedPalette();
  frame->hasPalette = palette != nullptr;
  if (palette != nullptr) {
    std::memcpy(frame->palette, palette->Entries(), sizeof(frame->palette));
  } else {
    std::memset(frame->palette, 0, sizeof(frame->palette));
  }
  return true;
}

HRESULT DirectDrawCreate(GUID* driver, IDirectDraw** directDraw, IUnknown* outer) {
  HRESULT result = DD_OK;
  int id = 0;
  if (directDraw == nullptr) {
    result = DDERR_INVALIDPARAMS;
  } else {
    *directDraw = nullptr;
    if (outer != nullptr) {
      result = CLASS_E_NOAGGREGATION;
    } else if (driver != nullptr) {
      result = DDERR_INVALIDPARAMS;
    } else if ((result = ddraw_detail::Driver().Answer(DriverOperation::Create)) == DD_OK) {
      *directDraw = ddraw_detail::MakeDisplayObject(&id);
    }
  }
  ddraw_detail::NoteCall("DirectDrawCreate = 0x%X (directdraw#%d)", static_cast<unsigned>(result),
                         id);
  return result;
}

}  // namespace win32

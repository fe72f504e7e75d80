/*
 * Provides a display driver whose modes, row padding and failures come from a configuration the
 * caller can edit, and which collects the call lines it is given. A single static driver holds
 * both, and the public functions that read or change them reach it through one accessor that
 * installs it when another driver is in use. Taking the display and setting a mode succeed without
 * touching a screen.
 */
#include "platform/win32/ddraw_fake.h"

#include "platform/win32/ddraw_objects.h"

namespace win32 {
namespace {

class ScriptedDisplayDriver final : public DisplayDriver {
 public:
  DisplayMode DesktopMode() override { return config.desktopMode; }
  // Only an exact match in the configured list counts; the desktop mode is not offered unless it
  // is listed too.
  bool OffersMode(const DisplayMode& wanted) override {
    for (const DisplayMode& m : config.modes) {
      if (m.width == wanted.width && m.height == wanted.height &&
          m.bitsPerPixel == wanted.bitsPerPixel) {
        return true;
      }
    }
    return false;
  }
  DWORD RowPaddingBytes() override { return config.pitchPaddingBytes; }
  HRESULT Answer(DriverOperation operation) override {
    switch (operation) {
      case DriverOperation::Create:
        return config.failCreate ? DDERR_NODIRECTDRAWHW : DD_OK;
      case DriverOperation::QueryDirectDraw2:
        return config.withoutDirectDraw2 ? E_NOINTERFACE : DD_OK;
      case DriverOperation::SetCooperativeLevel:
        return config.failCooperativeLevel ? DDERR_GENERIC : DD_OK;
      case DriverOperation::CreateSurface:
        return config.failCreateSurface ? DDERR_OUTOFMEMORY : DD_OK;
      case DriverOperation::GetAttachedSurface:
        return config.failAttachedSurface ? DDERR_NOTFOUND : DD_OK;
      case DriverOperation::Lock:
        return config.failLock ? DDERR_SURFACEBUSY : DD_OK;
      case DriverOperation::CreatePalette:
        return config.failCreatePalette ? DDERR_OUTOFMEMORY : DD_OK;
      case DriverOperation::SetPalette:
        return config.failSetPalette ? DDERR_GENERIC : DD_OK;
    }
    return DD_OK;
  }
  HRESULT TakeDisplay(HWND) override { return DD_OK; }
  void GiveDisplayBack() override {}
  void ModeSet(const DisplayMode&) override {}
  bool KeepsCallLines() override { return true; }
  void CallLine(const char* line) override { log.emplace_back(line); }

  DisplayConfig config;
  std::vector<std::string> log;
};

ScriptedDisplayDriver& Scripted() {
  static ScriptedDisplayDriver driver;
  // Installing starts from a fresh configuration with the standard modes, so settings made before
  // another driver took over are lost. While this driver stays in use they are kept.
  if (CurrentDisplayDriver.InUse() != &driver) {
    driver.config = DisplayConfig{};
    driver.config.modes = StandardDisplayModes();
    CurrentDisplayDriver.Install(&driver);
  }
  return driver;
}

}  // namespace

// Gives 15 modes, three sizes at five depths, grouped by size: 640x480 at 8, 15, 16, 24 and 32
// bits, then 800x600.
std::vector<DisplayMode> StandardDisplayModes() {
  std::vector<DisplayMode> modes;
  const DWORD sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}};
  for (const auto& size : sizes) {
    for (DWORD depth : kDisplayDepths) modes.push_back(DisplayMode{size[0], size[1], depth});
  }
  return modes;
}

void ResetDisplay() {
  ScriptedDisplayDriver& driver = Scripted();
  driver.config = DisplayConfig{};
  driver.config.modes = StandardDisplayModes();
  driver.log.clear();
  ddraw_detail::SharedDisplay& shared = ddraw_detail::Shared();
  const LiveDisplayObjects& live = shared.live;
  // Numbering restarts only when nothing is alive, so that a new object cannot get the number of
  // one still living.
  if (live.displayObjects == 0 && live.surfaces == 0 && live.palettes == 0) {
    shared.nextDisplayObjectId = shared.nextSurfaceId = shared.nextPaletteId = 1;
  }
}

// The reference is to the driver's own configuration, so edits count from its next answer;
// ResetDisplay overwrites them.
DisplayConfig& CurrentDisplayConfig() {
  return Scripted().config;
}

// Refers to the growing log itself; a caller must copy it to keep lines past a clear.
const std::vector<std::string>& DisplayCallLog() {
  return Scripted().log;
}

void ClearDisplayCallLog() {
  Scripted().log.clear();
}

}  // namespace win32

#include <cstdarg>
#include <cstdio>

#include "platform/win32/ddraw_objects.h"
#include "platform/win32/fake_ddraw_tracing.h"

namespace win32 {
namespace {

using fake_ddraw_detail::Scripted;

// Takes any window, shows nothing, offers the configured modes and opens traced objects.
class ScriptedDisplayDriver final : public DisplayDriver {
 public:
  HRESULT OpenDirectDraw(IDirectDraw** directDraw) override {
    HRESULT result = DD_OK;
    int id = 0;
    if (Scripted().config.failCreate) {
      result = DDERR_NODIRECTDRAWHW;
    } else {
      *directDraw = fake_ddraw_detail::TraceDisplayObject(ddraw_detail::MakeDisplayObject(), &id);
    }
    fake_ddraw_detail::NoteCall("DirectDrawCreate = 0x%X (directdraw#%d)",
                                static_cast<unsigned>(result), id);
    return result;
  }
  DisplayMode DesktopMode() override { return Scripted().config.desktopMode; }
  bool OffersMode(const DisplayMode& wanted) override {
    for (const DisplayMode& m : Scripted().config.modes) {
      if (m.width == wanted.width && m.height == wanted.height &&
          m.bitsPerPixel == wanted.bitsPerPixel) {
        return true;
      }
    }
    return false;
  }
  DWORD RowPaddingBytes() override { return Scripted().config.pitchPaddingBytes; }
  HRESULT TakeDisplay(HWND) override { return DD_OK; }
  void GiveDisplayBack() override {}
  void ModeSet(const DisplayMode&) override {}
};

ScriptedDisplayDriver scriptedDriver;

}  // namespace

namespace fake_ddraw_detail {

ScriptedDisplay& Scripted() {
  static ScriptedDisplay scripted;
  return scripted;
}

void NoteCall(const char* format, ...) {
  char line[160];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof(line), format, arguments);
  va_end(arguments);
  Scripted().log.emplace_back(line);
}

}  // namespace fake_ddraw_detail

std::vector<DisplayMode> StandardDisplayModes() {
  std::vector<DisplayMode> modes;
  const DWORD sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}};
  for (const auto& size : sizes) {
    for (DWORD depth : kDisplayDepths) modes.push_back(DisplayMode{size[0], size[1], depth});
  }
  return modes;
}

void ResetDisplay() {
  fake_ddraw_detail::ScriptedDisplay& scripted = Scripted();
  scripted.config = DisplayConfig{};
  scripted.config.modes = StandardDisplayModes();
  scripted.log.clear();
  const LiveDisplayObjects& live = scripted.live;
  if (live.displayObjects == 0 && live.surfaces == 0 && live.palettes == 0) {
    scripted.nextDisplayObjectId = scripted.nextSurfaceId = scripted.nextPaletteId = 1;
  }
  InstallDisplayDriver(&scriptedDriver);
}

DisplayConfig& CurrentDisplayConfig() {
  return Scripted().config;
}

const std::vector<std::string>& DisplayCallLog() {
  return Scripted().log;
}

void ClearDisplayCallLog() {
  Scripted().log.clear();
}

LiveDisplayObjects CountLiveDisplayObjects() {
  return Scripted().live;
}

}  // namespace win32

#include "platform/win32/ddraw_display.h"

#include <cstdio>

#include "platform/win32/ddraw_device.h"

namespace win32 {
namespace ddraw_detail {

DisplayDevice& Device() {
  static DisplayDevice device = [] {
    DisplayDevice fresh;
    fresh.config.modes = StandardDisplayModes();
    fresh.mode = fresh.config.desktopMode;
    return fresh;
  }();
  return device;
}

void LogCall(const char* format, ...) {
  char line[160];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof(line), format, arguments);
  va_end(arguments);
  Device().log.emplace_back(line);
}

}  // namespace ddraw_detail

std::vector<DisplayMode> StandardDisplayModes() {
  std::vector<DisplayMode> modes;
  const DWORD sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}};
  const DWORD depths[] = {8, 15, 16, 24, 32};
  for (const auto& size : sizes) {
    for (DWORD depth : depths) modes.push_back(DisplayMode{size[0], size[1], depth});
  }
  return modes;
}

DisplayConfig& CurrentDisplayConfig() { return ddraw_detail::Device().config; }

void ResetDisplay() {
  ddraw_detail::DisplayDevice& device = ddraw_detail::Device();
  device.config = DisplayConfig{};
  device.config.modes = StandardDisplayModes();
  device.log.clear();
  if (device.exclusiveOwner == nullptr) device.mode = device.config.desktopMode;
  const LiveDisplayObjects& live = device.live;
  if (live.displayObjects == 0 && live.surfaces == 0 && live.palettes == 0) {
    device.nextDisplayObjectId = device.nextSurfaceId = device.nextPaletteId = 1;
  }
}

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

LiveDisplayObjects CountLiveDisplayObjects() { return ddraw_detail::Device().live; }

const std::vector<std::string>& DisplayCallLog() { return ddraw_detail::Device().log; }

void ClearDisplayCallLog() { ddraw_detail::Device().log.clear(); }

DisplayMode CurrentDisplayMode() { return ddraw_detail::Device().mode; }

bool QueryDisplayFrame(DisplayFrame* frame) {
  const ddraw_detail::SurfaceImpl* primary = ddraw_detail::Device().primary;
  if (primary == nullptr || !ddraw_detail::SurfaceIsShown(*primary)) return false;
  return ddraw_detail::FillFrame(*primary, frame);
}

}  // namespace win32

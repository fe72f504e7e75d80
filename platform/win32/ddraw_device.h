#pragma once
// Private to the DirectDraw substitute: the one display that every display object shares.

#include <cstdarg>
#include <string>
#include <vector>

#include "platform/win32/ddraw_display.h"

namespace win32::ddraw_detail {

class DisplayObjectImpl;
class SurfaceImpl;

struct DisplayDevice {
  DisplayConfig config;
  std::vector<std::string> log;
  DisplayObjectImpl* exclusiveOwner = nullptr;
  DisplayMode mode{1024, 768, 32};
  SurfaceImpl* primary = nullptr;
  int nextDisplayObjectId = 1;
  int nextSurfaceId = 1;
  int nextPaletteId = 1;
  LiveDisplayObjects live{0, 0, 0};
};

DisplayDevice& Device();

// Appends one printf-formatted line to the call log.
void LogCall(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The frame a presenter shows, taken from the primary surface.
bool FillFrame(const SurfaceImpl& primary, DisplayFrame* frame);

// Whether a primary surface still belongs to a live display object.
bool SurfaceIsShown(const SurfaceImpl& surface);

}  // namespace win32::ddraw_detail

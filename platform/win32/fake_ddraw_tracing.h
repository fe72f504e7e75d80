#pragma once
// Private to the scripted display driver: the state it shares with the traced objects, which
// stand in front of the display objects, surfaces and palettes it hands out, log each call
// and show the configured faults.

#include <string>
#include <vector>

#include "platform/win32/fake_ddraw.h"

namespace win32::fake_ddraw_detail {

struct ScriptedDisplay {
  DisplayConfig config;
  std::vector<std::string> log;
  LiveDisplayObjects live{0, 0, 0};
  int nextDisplayObjectId = 1;
  int nextSurfaceId = 1;
  int nextPaletteId = 1;
};

ScriptedDisplay& Scripted();

// Appends one printf-formatted line to the call log.
void NoteCall(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The traced object in front of a fresh display object, with the reference the display object
// carried; `id` is its number in the log.
IDirectDraw* TraceDisplayObject(IDirectDraw* displayObject, int* id);

}  // namespace win32::fake_ddraw_detail

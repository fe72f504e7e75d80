#pragma once
// The two steps of DrawLine: clipping the line to the clip window and tracing it through
// pixelWrite (lines.cpp). Private to lib/graph.

#include <cstdint>

namespace karn {

// The clip window in viewport coordinates, bounds inclusive.
struct LineBounds {
  int64_t left;
  int64_t top;
  int64_t right;
  int64_t bottom;
};

// Cohen-Sutherland in double precision, end points truncated toward zero and moved in place
// (also when the line then turns out invisible). True when a part of the line is visible; the
// end points are then inside the bounds. An end point that truncation has pushed round a corner
// of the window, so that it never settles, makes the line invisible.
bool ClipLine(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2, const LineBounds& bounds);

// Traces a clipped line from the end point with the smaller y (the first one when level).
void TraceLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace karn

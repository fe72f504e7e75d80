#pragma once
// The seed fill: the 4-connected area of one colour around a start point, bounded by the clip
// window, takes FillColour, one horizontal span at a time through spanFill.

#include <cstdint>

namespace karn {

// Fills from the viewport point (x, y). Nothing happens when the start point lies outside the
// clip window, or when FillColour, stored as a pixel, would not change its colour. Without a
// mode the result is 1; otherwise it is left as it was.
void FillRegion(int32_t x, int32_t y);

}  // namespace karn

#pragma once
// How a mode set fills the mode fields of graph_state.h (graph_state.cpp). Private to
// lib/graph.

#include <cstdint>

namespace karn {

// The largest colour value of a depth: 255, 0x7FFF, 0xFFFF, 0xFFFFFF (24 and 32 bits); other
// depths have none (false).
bool MaxColourForDepth(uint16_t bitsPerPixel, uint32_t* maxColour);

// Fills the mode fields for a mode whose Pitch is already known: screen size, depth, bytes
// per pixel, PageBytes and MaxColour (kept for a depth without one).
void RecordModeFields(int32_t width, int32_t height, uint16_t bitsPerPixel);

}  // namespace karn

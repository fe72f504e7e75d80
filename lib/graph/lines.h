#pragma once
// Straight lines: clipped to the clip window in floating point, then traced point by point
// through pixelWrite with DrawColour, a 32-bit on/off pattern and a thickness of 1 or 3.

#include <cstdint>

namespace karn {

// Bit i on: the i-th point of a traced line (modulo 32) is drawn.
extern uint32_t LinePattern;
// 3 draws two more lines beside the first; any other value draws thin lines.
extern uint16_t LineThickness;

// Style 0 solid, 1 dotted (0x33333333), 2 dash-dot (0x1E3F1E3F), 3 dashed (0x1F1F1F1F),
// 4 the user's 16-bit pattern twice. Result 0; a style above 4: 5, nothing changes; a
// thickness other than 1 or 3: 5 with the new pattern already in force.
void SelectLineStyle(uint16_t style, uint16_t userPattern, uint16_t thickness);

// Draws the line between two viewport points, both end points included, clipped. A point
// drawn without a mode gives result 1; otherwise the result is left as it was.
void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace karn

#pragma once
// Text in the graphics mode: a string in the selected built-in font (SelectFont), drawn with
// DrawColour through pixelWrite (so with the selected write operation), placed by the text
// direction and alignment (SelectTextAlignment) and clipped to the clip window.

#include <cstdint>
#include <string_view>

namespace karn {

// Draws `text` at viewport point (x, y). Each byte is a glyph code of code page 437 (a
// control character is a glyph too); only a glyph's set pixels are drawn. The text's box is
// 8 x FontWidthBytes pixels a byte wide and FontHeight high, and TextAlignment puts (x, y) on
// its left column, its middle or its right column (horizontal 0, 1, 2), and on its bottom
// row, its middle or its top row (vertical 0, 1, 2); the middle of an even size is the first
// pixel past half. With TextDirection 1 the whole text is turned a quarter-turn anticlockwise
// about (x, y), so that it reads upward. Before a font is selected (StartGraphicsLibrary
// selects one) and while there is no page to draw on (no mode, or the program switched
// away) ResultCode is 1 and nothing is drawn; otherwise ResultCode is left as it was.
void DrawText(int32_t x, int32_t y, std::string_view text);

}  // namespace karn

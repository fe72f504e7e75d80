#pragma once
// The selected built-in font and the text direction and alignment, which DrawText
// (text_drawing.h) draws with.

#include <cstdint>

namespace karn {

extern const uint8_t* FontData;  // the selected font's table; null before the first selection
extern int32_t FontHeight;       // pixel rows per glyph
extern int32_t FontWidthBytes;   // bytes per glyph row
extern int32_t GlyphBytes;       // FontWidthBytes x FontHeight
extern int32_t TextDirection;    // 0 or 1

struct TextAlignmentSetting {
  int32_t horizontal;  // 0, 1 or 2
  int32_t vertical;    // 0, 1 or 2
};
extern TextAlignmentSetting TextAlignment;

// font 0 (8 x 8), 1 (8 x 14), 2 (8 x 16) or -1 (keep); direction 0 (across) or 1 (upward).
// Result 0; a bad font: 5 and nothing changes; a bad direction: 5 with the font already
// selected.
void SelectFont(int32_t font, int32_t direction);

// Where DrawText puts its point on the text: horizontal 0 left, 1 middle, 2 right; vertical 0
// bottom, 1 middle, 2 top. Result 0; either above 2: 5 and nothing changes.
void SelectTextAlignment(uint32_t horizontal, uint32_t vertical);

}  // namespace karn

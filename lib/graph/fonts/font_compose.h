#pragma once
// Builds a code page 437 font of one glyph height from console fonts: each code takes the
// glyph of the first source of that height that has one of its code points; a code none of
// them has is drawn from a font of another height, scaled row by row, and reported.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "lib/graph/fonts/psf_font.h"

namespace karn::fonts {

// A font with the codes whose glyphs in it are known to be wrong (they are taken from another
// font instead).
struct FontSource {
  PsfFont font;
  std::set<int> distrusted;
};

struct Substitution {
  int code;
  uint32_t codePoint;
  std::string source;
  uint32_t sourceHeight;
};

struct ComposedFont {
  uint32_t height = 0;
  std::vector<uint8_t> table;  // 256 glyphs of `height` bytes
  std::vector<Substitution> substituted;
  std::vector<int> missing;  // codes no source has: the font is unusable
  std::vector<int> redrawn;  // mixed box-drawing codes rebuilt from the font's plain lines
};

// Sources of other heights are tried nearest height first, the taller of two equally near.
// All sources must be 8 pixels wide. A mixed single/double box-drawing glyph that does not meet
// the font's own plain lines is drawn again from them.
ComposedFont ComposeCp437Font(uint32_t height, const std::vector<FontSource>& sources);

// Parses "FILE" or "FILE:skip=CODES" (CODES like "172,224-235"); false on a malformed list.
bool ParseSourceArgument(const std::string& argument, std::string& path, std::set<int>& codes);

// Row scaling: taller, output row r repeats the input row under its centre; shorter, it
// combines (ORs) the input rows it covers, so that no stroke of the glyph is lost.
std::vector<uint8_t> ScaleRows(const uint8_t* glyph, uint32_t fromHeight, uint32_t toHeight);

}  // namespace karn::fonts

#pragma once
// The box-drawing characters 179 to 218 of code page 437: which way each one's lines go, a
// test that a glyph meets its neighbours, and the mixed single/double characters built from a
// font's own plain lines.

#include <cstdint>
#include <optional>
#include <vector>

namespace karn::fonts {

// 0 no line, 1 single line, 2 double line, towards each edge of the cell.
struct BoxLines {
  int up;
  int down;
  int left;
  int right;
};

// For a box-drawing code (179 to 218); nothing for another code.
std::optional<BoxLines> BoxLinesOf(int code);

// Whether a mixed character: one line single, the other double.
bool IsMixedBox(int code);

// Where the plain lines of a font lie, read from its glyphs 179 (single vertical), 186 (double
// vertical), 196 (single horizontal) and 205 (double horizontal).
struct LineStrokes {
  uint8_t single;      // columns of the single vertical line
  uint8_t doubleLeft;  // columns of the double vertical line's two strokes
  uint8_t doubleRight;
  uint32_t singleRows;  // rows of the single horizontal line, bit r for row r
  uint32_t doubleTop;   // rows of the double horizontal line's two strokes
  uint32_t doubleBottom;
};

// Nothing when the four plain lines do not have that shape.
std::optional<LineStrokes> ReadLineStrokes(const uint8_t* font, uint32_t height);

// Whether the glyph's edges are exactly the plain lines its character goes towards.
bool BoxGlyphJoins(int code, const uint8_t* glyph, uint32_t height, const LineStrokes& strokes);

// A mixed character drawn from the strokes: the single line stops at the near stroke of a
// double line that goes on both ways and crosses both strokes of one that turns or ends;
// the double line reaches across the single line.
std::vector<uint8_t> ComposeMixedBox(int code, uint32_t height, const LineStrokes& strokes);

}  // namespace karn::fonts

#include "lib/graph/fonts/box_drawing.h"

#include <bit>

namespace karn::fonts {
namespace {

constexpr BoxLines kBoxes[40] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0},  // 179
    {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0},  // 184
    {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},  // 189
    {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // 194
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2},  // 199
    {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},  // 204
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},  // 209
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // 214
};

struct Span {
  int first;
  int last;
};

// Column x is bit 7 - x of a row.
Span ColumnsOf(uint8_t mask) {
  return Span{std::countl_zero(mask), 7 - std::countr_zero(mask)};
}

Span RowsOf(uint32_t rows) {
  return Span{std::countr_zero(rows), 31 - std::countl_zero(rows)};
}

bool Contiguous(uint32_t bits) {
  return bits != 0 && std::has_single_bit((bits >> std::countr_zero(bits)) + 1);
}

// Splits a mask into two contiguous runs, low bits first.
bool SplitInTwo(uint32_t bits, uint32_t* low, uint32_t* high) {
  if (bits == 0) return false;
  const uint32_t lowest = bits & (~bits + 1);
  uint32_t run = 0;
  for (uint32_t bit = lowest; bit != 0 && (bits & bit) != 0; bit <<= 1) run |= bit;
  *low = run;
  *high = bits & ~run;
  return Contiguous(*low) && Contiguous(*high);
}

uint32_t FullRows(const uint8_t* glyph, uint32_t height) {
  uint32_t rows = 0;
  for (uint32_t r = 0; r < height; ++r) {
    if (glyph[r] == 0xFF) rows |= 1u << r;
  }
  return rows;
}

uint32_t ColumnRows(const uint8_t* glyph, uint32_t height, int column) {
  uint32_t rows = 0;
  for (uint32_t r = 0; r < height; ++r) {
    if (glyph[r] & (0x80 >> column)) rows |= 1u << r;
  }
  return rows;
}

uint8_t ColumnMask(int first, int last) {
  uint8_t mask = 0;
  for (int x = first; x <= last; ++x) mask |= static_cast<uint8_t>(0x80 >> x);
  return mask;
}

void FillRows(std::vector<uint8_t>& glyph, uint32_t rows, uint8_t columns) {
  for (uint32_t r = 0; r < glyph.size(); ++r) {
    if (rows & (1u << r)) glyph[r] |= columns;
  }
}

void FillColumns(std::vector<uint8_t>& glyph, uint8_t columns, int first, int last) {
  for (int r = first; r <= last; ++r) glyph[r] |= columns;
}

}  // namespace

std::optional<BoxLines> BoxLinesOf(int code) {
  if (code < 179 || code > 218) return std::nullopt;
  return kBoxes[code - 179];
}

bool IsMixedBox(int code) {
  const std::optional<BoxLines> lines = BoxLinesOf(code);
  if (!lines) return false;
  const int vertical = lines->up | lines->down;
  const int horizontal = lines->left | lines->right;
  return (vertical == 1 && horizontal == 2) || (vertical == 2 && horizontal == 1);
}

std::optional<LineStrokes> ReadLineStrokes(const uint8_t* font, uint32_t height) {
  const uint8_t* single = font + 179 * height;
  const uint8_t* dual = font + 186 * height;
  LineStrokes s{};
  s.single = single[0];
  for (uint32_t r = 0; r < height; ++r) {
    if (single[r] != s.single || dual[r] != dual[0]) return std::nullopt;
  }
  uint32_t left = 0, right = 0;
  if (!Contiguous(s.single) || !SplitInTwo(dual[0], &right, &left)) return std::nullopt;
  s.doubleLeft = static_cast<uint8_t>(left);
  s.doubleRight = static_cast<uint8_t>(right);
  s.singleRows = FullRows(font + 196 * height, height);
  if (!Contiguous(s.singleRows)) return std::nullopt;
  if (!SplitInTwo(FullRows(font + 205 * height, height), &s.doubleTop, &s.doubleBottom)) {
    return std::nullopt;
  }
  return s;
}

bool BoxGlyphJoins(int code, const uint8_t* glyph, uint32_t height, const LineStrokes& s) {
  const std::optional<BoxLines> lines = BoxLinesOf(code);
  if (!lines) return true;
  const uint8_t vertical[3] = {0, s.single, static_cast<uint8_t>(s.doubleLeft | s.doubleRight)};
  const uint32_t horizontal[3] = {0, s.singleRows, s.doubleTop | s.doubleBottom};
  return glyph[0] == vertical[lines->up] && glyph[height - 1] == vertical[lines->down] &&
         ColumnRows(glyph, height, 0) == horizontal[lines->left] &&
         ColumnRows(glyph, height, 7) == horizontal[lines->right];
}

std::vector<uint8_t> ComposeMixedBox(int code, uint32_t height, const LineStrokes& s) {
  std::vector<uint8_t> glyph(height, 0);
  const BoxLines l = *BoxLinesOf(code);
  const bool verticalThrough = l.up != 0 && l.down != 0;
  const bool horizontalThrough = l.left != 0 && l.right != 0;
  const int bottomRow = static_cast<int>(height) - 1;
  if ((l.up | l.down) == 1) {
    // Single vertical line, double horizontal line.
    const Span top = RowsOf(s.doubleTop), bottom = RowsOf(s.doubleBottom);
    const int first = l.up ? 0 : horizontalThrough ? bottom.first : top.first;
    const int last = l.down ? bottomRow : horizontalThrough ? top.last : bottom.last;
    FillColumns(glyph, s.single, first, last);
    const Span stroke = ColumnsOf(s.single);
    const uint8_t across = horizontalThrough ? 0xFF
                           : l.left          ? ColumnMask(0, stroke.last)
                                             : ColumnMask(stroke.first, 7);
    FillRows(glyph, s.doubleTop | s.doubleBottom, across);
  } else {
    // Double vertical line, single horizontal line.
    const Span left = ColumnsOf(s.doubleLeft), right = ColumnsOf(s.doubleRight);
    const int first = l.left ? 0 : verticalThrough ? right.first : left.first;
    const int last = l.right ? 7 : verticalThrough ? left.last : right.last;
    FillRows(glyph, s.singleRows, ColumnMask(first, last));
    const Span row = RowsOf(s.singleRows);
    const int top = verticalThrough ? 0 : l.up ? 0 : row.first;
    const int bottom = verticalThrough ? bottomRow : l.up ? row.last : bottomRow;
    FillColumns(glyph, static_cast<uint8_t>(s.doubleLeft | s.doubleRight), top, bottom);
  }
  return glyph;
}

}  // namespace karn::fonts

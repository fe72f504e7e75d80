#include "lib/graph/builtin_fonts.h"

#include <gtest/gtest.h>

#include <bit>
#include <ostream>
#include <string>
#include <vector>

namespace karn::testing {
namespace {

struct Font {
  const uint8_t* table;
  int height;
  std::string name;
};

// Names the font in test listings instead of dumping its bytes.
void PrintTo(const Font& font, std::ostream* out) {
  *out << font.name;
}

class EveryFont : public ::testing::TestWithParam<Font> {
 protected:
  const uint8_t* Glyph(int code) const { return GetParam().table + code * GetParam().height; }
  int Height() const { return GetParam().height; }
  int Bits(int code) const {
    int n = 0;
    for (int r = 0; r < Height(); ++r) n += std::popcount(Glyph(code)[r]);
    return n;
  }
  // Rows with pixels, first and last.
  std::pair<int, int> InkRows(int code) const {
    int first = -1, last = -1;
    for (int r = 0; r < Height(); ++r) {
      if (Glyph(code)[r] != 0) {
        if (first < 0) first = r;
        last = r;
      }
    }
    return {first, last};
  }
  // Left-right mirror image, allowing the one-column offset of an odd-width shape in 8 columns.
  bool MirrorSymmetric(int code) const {
    for (int shift : {0, 1, -1}) {
      bool all = true;
      for (int r = 0; r < Height() && all; ++r) {
        uint8_t row = Glyph(code)[r];
        uint8_t mirrored = 0;
        for (int b = 0; b < 8; ++b) {
          if (row & (1 << b)) mirrored |= static_cast<uint8_t>(0x80 >> b);
        }
        const uint8_t shifted =
            static_cast<uint8_t>(shift >= 0 ? mirrored >> shift : mirrored << -shift);
        all = shifted == row &&
              (shift >= 0 ? (mirrored & ((1 << shift) - 1)) == 0 : (mirrored & 0x80) == 0);
      }
      if (all) return true;
    }
    return false;
  }
};

INSTANTIATE_TEST_SUITE_P(BuiltIn, EveryFont,
                         ::testing::Values(Font{BuiltInFont8x8, 8, "Font8x8"},
                                           Font{BuiltInFont8x14, 14, "Font8x14"},
                                           Font{BuiltInFont8x16, 16, "Font8x16"}),
                         [](const auto& info) { return info.param.name; });

TEST_P(EveryFont, OnlyTheBlankCharactersAreBlank) {
  for (int code = 0; code < 256; ++code) {
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(Bits(code) == 0, blank) << "code " << code;
  }
}

TEST_P(EveryFont, FullBlockAndShadesGetDenser) {
  for (int r = 0; r < Height(); ++r) EXPECT_EQ(Glyph(219)[r], 0xFF) << "row " << r;
  const int all = 8 * Height();
  const double light = double(Bits(176)) / all, medium = double(Bits(177)) / all,
               dark = double(Bits(178)) / all;
  EXPECT_NEAR(light, 0.25, 0.1);
  EXPECT_NEAR(medium, 0.5, 0.1);
  EXPECT_NEAR(dark, 0.75, 0.1);
  // Shades cover the whole cell, so that they tile: ink in the top and the bottom row.
  for (int code : {176, 177, 178}) {
    EXPECT_EQ(InkRows(code).first, 0) << code;
    EXPECT_EQ(InkRows(code).second, Height() - 1) << code;
  }
}

TEST_P(EveryFont, SmilingFacesAndHeart) {
  EXPECT_TRUE(MirrorSymmetric(1));
  EXPECT_TRUE(MirrorSymmetric(2));
  EXPECT_TRUE(MirrorSymmetric(3));
  // The dark face is the light one filled in: same outline, more ink, light face inside it.
  EXPECT_EQ(InkRows(1), InkRows(2));
  EXPECT_GT(Bits(2), Bits(1) + 8);
  const auto [top, bottom] = InkRows(1);
  EXPECT_EQ(Glyph(1)[top], Glyph(2)[top]);
  EXPECT_EQ(Glyph(1)[bottom], Glyph(2)[bottom]);
  // The heart ends in a point: its last row is its narrowest and holds one or two pixels,
  // and its widest row is in its upper half.
  const auto [heartTop, heartBottom] = InkRows(3);
  EXPECT_LE(std::popcount(Glyph(3)[heartBottom]), 2);
  int widest = heartTop;
  for (int r = heartTop; r <= heartBottom; ++r) {
    if (std::popcount(Glyph(3)[r]) > std::popcount(Glyph(3)[widest])) widest = r;
  }
  EXPECT_LE(widest - heartTop, (heartBottom - heartTop) / 2);
}

// Which way each box-drawing character connects: up, down, left, right; 0 none, 1 single,
// 2 double line.
struct Box {
  int code;
  int up, down, left, right;
};
constexpr Box kBoxes[] = {
    {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
    {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
    {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
    {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
    {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
    {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
    {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
    {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
};

TEST_P(EveryFont, BoxDrawingCharactersJoinTheirNeighbours) {
  // The edges of the plain lines: what a neighbour must meet.
  const uint8_t vertical[3] = {0, Glyph(179)[0], Glyph(186)[0]};
  auto column = [&](int code, int bit) {
    uint32_t rows = 0;
    for (int r = 0; r < Height(); ++r) {
      if (Glyph(code)[r] & (1 << bit)) rows |= 1u << r;
    }
    return rows;
  };
  const uint32_t horizontal[3] = {0, column(196, 7), column(205, 7)};
  ASSERT_NE(vertical[1], 0);
  ASSERT_NE(vertical[2], vertical[1]);
  ASSERT_NE(horizontal[1], 0u);
  ASSERT_NE(horizontal[2], horizontal[1]);
  for (const Box& box : kBoxes) {
    EXPECT_EQ(Glyph(box.code)[0], vertical[box.up]) << "top of " << box.code;
    EXPECT_EQ(Glyph(box.code)[Height() - 1], vertical[box.down]) << "bottom of " << box.code;
    EXPECT_EQ(column(box.code, 7), horizontal[box.left]) << "left of " << box.code;
    EXPECT_EQ(column(box.code, 0), horizontal[box.right]) << "right of " << box.code;
  }
}

}  // namespace
}  // namespace karn::testing

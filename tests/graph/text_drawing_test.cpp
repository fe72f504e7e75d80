// DrawText on small pages: every pixel of each case, inside the text's box and out of it.

#include "lib/graph/text_drawing.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/graph/builtin_fonts.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/text_settings.h"
#include "tests/graph/test_mode.h"

namespace karn::testing {
namespace {

constexpr uint32_t kInk = 0x2A;
const std::string kTwoBlocks = "\xDB\xDB";  // two full blocks: a box of 16 x 8 set pixels

struct Rectangle {
  int32_t left, top, right, bottom;  // inclusive
};

struct PlacementCase {
  const char* name;
  uint32_t horizontal;
  uint32_t vertical;
  int32_t direction;
  Rectangle box;  // drawn at (20, 15)
};

// The box that two full blocks fill, for each alignment and both directions.
TEST(DrawText, AlignmentAndDirectionPlaceTheBox) {
  const PlacementCase cases[] = {
      {"left, top", 0, 2, 0, {20, 15, 35, 22}},
      {"middle, middle", 1, 1, 0, {12, 11, 27, 18}},
      {"right, bottom", 2, 0, 0, {5, 8, 20, 15}},
      {"left, bottom", 0, 0, 0, {20, 8, 35, 15}},
      // Turned a quarter-turn anticlockwise about (20, 15): the text runs up, the glyphs'
      // tops face left.
      {"upward: left, top", 0, 2, 1, {20, 0, 27, 15}},
      {"upward: right, bottom", 2, 0, 1, {13, 15, 20, 30}},
      {"upward: middle, middle", 1, 1, 1, {16, 8, 23, 23}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestMode mode(40, 32, 8);
    SelectFont(0, c.direction);
    SelectTextAlignment(c.horizontal, c.vertical);
    SelectDrawColour(kInk);
    DrawText(20, 15, kTwoBlocks);
    const Rectangle b = c.box;
    ExpectPixels(
        mode, 0,
        [&](int32_t x, int32_t y) {
          return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom ? kInk : 0;
        },
        c.name);
    EXPECT_TRUE(mode.GuardsIntact());
  }
}

// What a text drawn at (x, y) with alignment left and top must leave in pixel (px, py): the
// font table read row by row, the most significant bit leftmost, turned for direction 1.
uint32_t GlyphPixel(const std::string& text, const uint8_t* font, int32_t height, int32_t x,
                    int32_t y, int32_t direction, uint32_t ink, uint32_t background, int32_t px,
                    int32_t py) {
  // Back from the page to the text's frame: u along the text, v down the glyphs.
  const int32_t u = direction == 0 ? px - x : y - py;
  const int32_t v = direction == 0 ? py - y : px - x;
  if (u < 0 || u >= 8 * static_cast<int32_t>(text.size()) || v < 0 || v >= height) {
    return background;
  }
  const uint8_t row = font[static_cast<uint8_t>(text[u / 8]) * height + v];
  return (row & (0x80 >> (u % 8))) ? ink : background;
}

TEST(DrawText, DrawsEachGlyphsSetPixelsOnly) {
  const std::string text = "Kq";
  for (int32_t direction : {0, 1}) {
    SCOPED_TRACE(direction);
    TestMode mode(40, 40, 8);
    mode.FillPage(0, 3);
    SelectFont(1, direction);
    SelectTextAlignment(0, 2);
    SelectDrawColour(kInk);
    DrawText(10, 20, text);
    ExpectPixels(
        mode, 0,
        [&](int32_t x, int32_t y) {
          return GlyphPixel(text, BuiltInFont8x14, 14, 10, 20, direction, kInk, 3, x, y);
        },
        "Kq in 8 x 14");
  }
}

// Viewport coordinates, clipped to the clip window: a text that runs off every side of it.
TEST(DrawText, TakesViewportPointsAndKeepsToTheClipWindow) {
  TestMode mode(30, 20, 8);
  SelectViewport(6, 4, 17, 10, 1);
  SelectFont(0, 0);
  SelectTextAlignment(0, 2);
  SelectDrawColour(kInk);
  const std::vector<uint8_t> before = mode.Snapshot();
  DrawText(-3, -2, std::string(3, '\xDB'));  // the box spans x 3..26, y 2..9 on the page
  EXPECT_EQ(mode.ChangeOutside(before, 0, 6, 4, 17, 9), "");
  ExpectPixels(
      mode, 0,
      [](int32_t x, int32_t y) { return x >= 6 && x <= 17 && y >= 4 && y <= 9 ? kInk : 0; },
      "clipped blocks");
  // Wholly outside: nothing.
  mode.FillPage(0, 0);
  DrawText(40, 0, kTwoBlocks);
  DrawText(0, -100, kTwoBlocks);
  EXPECT_EQ(PixelsNotOf(mode, 0, 0), std::vector<std::string>{});
}

// Through pixelWrite: the write operation and the depth are those of every drawing call.
TEST(DrawText, UsesTheWriteOperationAndTheDepth) {
  TestMode mode(24, 10, 32);
  SelectFont(0, 0);
  SelectTextAlignment(0, 2);
  constexpr uint32_t kColour = 0x00FF8040;
  SelectDrawColour(kColour);
  DrawText(2, 1, "a");
  ExpectPixels(
      mode, 0,
      [](int32_t x, int32_t y) {
        return GlyphPixel("a", BuiltInFont8x8, 8, 2, 1, 0, kColour, 0, x, y);
      },
      "a in 32 bits");
  SelectWriteOp(Xor);
  DrawText(2, 1, "a");
  EXPECT_EQ(PixelsNotOf(mode, 0, 0), std::vector<std::string>{});
}

TEST(DrawText, WithoutAFontOrAModeItDrawsNothingAndSays1) {
  {
    TestMode mode(20, 10, 8);
    const uint8_t* font = FontData;
    FontData = nullptr;
    ResultCode = 0;
    DrawText(0, 0, "x");
    EXPECT_EQ(ResultCode, result::kNotInitialised);
    EXPECT_EQ(PixelsNotOf(mode, 0, 0), std::vector<std::string>{});
    FontData = font;
  }
  // The mode's end put the stubs back.
  SelectFont(0, 0);
  SelectViewport(0, 0, 19, 9, 1);
  ResultCode = 0;
  DrawText(0, 0, "x");
  EXPECT_EQ(ResultCode, result::kNotInitialised);
}

}  // namespace
}  // namespace karn::testing

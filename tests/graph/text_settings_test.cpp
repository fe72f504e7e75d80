/*
 * Checks that font and alignment choices reach the library's shared text settings and that refused
 * arguments set ResultCode to 5. The cases call a setter and read the globals straight after it.
 * Nothing is reset between calls, so later expectations in a case rest on what earlier calls left.
 */
#include "lib/graph/text_settings.h"

#include <gtest/gtest.h>

#include "lib/graph/builtin_fonts.h"
#include "lib/graph/graph_state.h"

namespace karn::testing {
namespace {

TEST(SelectFont, SelectsEachBuiltInFont) {
  const uint8_t* tables[3] = {BuiltInFont8x8, BuiltInFont8x14, BuiltInFont8x16};
  const int32_t heights[3] = {8, 14, 16};
  for (int32_t font = 0; font < 3; ++font) {
    SelectFont(font, 1);
    EXPECT_EQ(ResultCode, 0);
    EXPECT_EQ(FontData, tables[font]);
    EXPECT_EQ(FontHeight, heights[font]);
    EXPECT_EQ(FontWidthBytes, 1);
    EXPECT_EQ(GlyphBytes, heights[font]);
    EXPECT_EQ(TextDirection, 1);
  }
  // The loop ended on font 2, so height 16 shows the font was kept while direction 0 was taken.
  SelectFont(-1, 0);  // keeps the font
  EXPECT_EQ(FontHeight, 16);
  EXPECT_EQ(TextDirection, 0);
}

TEST(SelectFont, BadArguments) {
  SelectFont(2, 1);
  // A refused font stops the whole call: direction 0 is not taken either and stays 1.
  SelectFont(3, 0);
  EXPECT_EQ(ResultCode, 5);
  EXPECT_EQ(FontHeight, 16);
  EXPECT_EQ(TextDirection, 1);
  SelectFont(0, 2);  // the font is taken, the direction is not
  EXPECT_EQ(ResultCode, 5);
  EXPECT_EQ(FontHeight, 8);
  EXPECT_EQ(GlyphBytes, 8);
  EXPECT_EQ(TextDirection, 1);
  SelectFont(1, -1);
  EXPECT_EQ(ResultCode, 5);
  EXPECT_EQ(FontHeight, 14);
  EXPECT_EQ(GlyphBytes, 14);
}

TEST(SelectTextAlignment, BothOrNeither) {
  SelectTextAlignment(2, 1);
  EXPECT_EQ(ResultCode, 0);
  EXPECT_EQ(TextAlignment.horizontal, 2);
  EXPECT_EQ(TextAlignment.vertical, 1);
  SelectTextAlignment(0, 3);
  EXPECT_EQ(ResultCode, 5);
  EXPECT_EQ(TextAlignment.horizontal, 2);
  EXPECT_EQ(TextAlignment.vertical, 1);
  // As a signed value this is -1, which a check of the upper limit alone would let through.
  SelectTextAlignment(0xFFFFFFFF, 0);
  EXPECT_EQ(ResultCode, 5);
  EXPECT_EQ(TextAlignment.horizontal, 2);
}

}  // namespace
}  // namespace karn::testing

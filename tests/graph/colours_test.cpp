#include "lib/graph/colours.h"

#include <gtest/gtest.h>

#include "tests/graph/test_mode.h"

namespace karn::testing {
namespace {

TEST(DerivePixelFormatFields, PositionMaskAndLossOfEachComponent) {
  DerivePixelFormatFields(0xF800, 0x07E0, 0x001F);
  EXPECT_EQ(PixelFormatFields.red.position, 11);
  EXPECT_EQ(PixelFormatFields.red.mask, 0x1F);
  EXPECT_EQ(PixelFormatFields.red.loss, 3);
  EXPECT_EQ(PixelFormatFields.green.position, 5);
  EXPECT_EQ(PixelFormatFields.green.mask, 0x3F);
  EXPECT_EQ(PixelFormatFields.green.loss, 2);
  EXPECT_EQ(PixelFormatFields.blue.position, 0);
  EXPECT_EQ(PixelFormatFields.blue.loss, 3);
  DerivePixelFormatFields(0, 0, 0);
  for (const ColourField& f :
       {PixelFormatFields.red, PixelFormatFields.green, PixelFormatFields.blue}) {
    EXPECT_EQ(f.position, 0);
    EXPECT_EQ(f.mask, 0);
    EXPECT_EQ(f.loss, 8);
  }
  EXPECT_EQ(PackRgb(255, 255, 255), 0u);
}

TEST(PackRgb, ExamplesInEachFormat) {
  struct Format {
    uint32_t red, green, blue;
    uint32_t brown, white;
  };
  for (const Format& f : {Format{0xF800, 0x07E0, 0x001F, 0xAAA0, 0xFFFF},
                          Format{0x7C00, 0x03E0, 0x001F, 0x5540, 0x7FFF},
                          Format{0xFF0000, 0xFF00, 0xFF, 0xA85400, 0xFCFCFC}}) {
    DerivePixelFormatFields(f.red, f.green, f.blue);
    EXPECT_EQ(PackRgb(168, 84, 0), f.brown) << std::hex << f.red;
    EXPECT_EQ(PackRgb(252, 252, 252), f.white) << std::hex << f.red;
  }
}

TEST(StandardColours, PaletteIndicesOrPackedColoursOfTheMode) {
  {
    TestMode mode(4, 4, 8);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(StandardColours[i], i);
  }
  {
    TestMode mode(4, 4, 16);
    EXPECT_EQ(StandardColours[0], 0u);
    EXPECT_EQ(StandardColours[6], 0xAAA0u);
    EXPECT_EQ(StandardColours[15], 0xFFFFu);
    EXPECT_EQ(StandardColours[1], 0x0015u);  // blue 168 in 5 bits
  }
  {
    TestMode mode(4, 4, 32);
    EXPECT_EQ(StandardColours[15], 0xFCFCFCu);
    EXPECT_EQ(StandardColours[9], 0x5454FCu);
    EXPECT_EQ(StandardColours[4], 0xA80000u);
  }
}

}  // namespace
}  // namespace karn::testing

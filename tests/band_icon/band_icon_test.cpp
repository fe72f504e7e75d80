#include "packaging/icon/band_icon.h"

#include <gtest/gtest.h>

#include <set>

namespace karn::testing {
namespace {

TEST(BandColours, AreThePaintProgramsColumnsWithTheCutsOfTheSixByteReal) {
  std::vector<uint8_t> band = BandColours(639, 255);
  ASSERT_EQ(band.size(), 640u);
  struct Column {
    uint32_t x;
    uint8_t colour;
  };
  // 213 and 426 are one below x * 255 / 639 (85 and 170): the cut sums fall just short.
  for (Column c : {Column{0, 0}, Column{1, 0}, Column{3, 1}, Column{213, 84}, Column{320, 127},
                   Column{426, 169}, Column{638, 254}, Column{639, 254}}) {
    EXPECT_EQ(band[c.x], c.colour) << "column " << c.x;
  }
  for (size_t x = 1; x < band.size(); ++x) {
    EXPECT_LE(band[x - 1], band[x]) << x;
    EXPECT_LE(band[x] - band[x - 1], 1) << x;
  }
  EXPECT_EQ(std::set<uint8_t>(band.begin(), band.end()).size(), 255u);  // 0 to 254
}

TEST(BuiltInColour, IsThePaletteLevelTimesFour) {
  EXPECT_EQ(BuiltInColour(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(BuiltInColour(1), (Rgb{0, 0, 168}));
  EXPECT_EQ(BuiltInColour(15), (Rgb{252, 252, 252}));
}

TEST(DrawBandIcon, ShowsTheBandBelowABlackAreaWithAWhiteStroke) {
  std::vector<uint8_t> band = BandColours(639, 255);
  for (uint32_t size : {16u, 24u, 48u, 256u}) {
    SCOPED_TRACE(size);
    std::vector<Rgb> icon = DrawBandIcon(size);
    ASSERT_EQ(icon.size(), size * size);
    uint32_t top = BandTop(size);
    EXPECT_GT(top, size / 2);
    EXPECT_LT(top, size * 3 / 4);
    size_t white = 0;
    for (uint32_t y = 0; y < size; ++y) {
      for (uint32_t x = 0; x < size; ++x) {
        Rgb pixel = icon[y * size + x];
        if (y >= top) {
          // The band column at the middle of this icon column's share of the screen.
          uint32_t column = (2 * x + 1) * 640 / (2 * size);
          ASSERT_EQ(pixel, BuiltInColour(band[column])) << x << "," << y;
        } else {
          ASSERT_TRUE(pixel == BuiltInColour(0) || pixel == BuiltInColour(15)) << x << "," << y;
          white += pixel == BuiltInColour(15);
        }
      }
    }
    // The stroke covers some of the area, not most of it.
    EXPECT_GT(white, size * top / 20);
    EXPECT_LT(white, size * top / 2);
  }
}

}  // namespace
}  // namespace karn::testing

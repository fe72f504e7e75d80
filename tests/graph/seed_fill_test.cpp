#include "lib/graph/seed_fill.h"

#include <gtest/gtest.h>

#include <vector>

#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/pixel_routines.h"
#include "tests/graph/test_mode.h"

namespace karn {
namespace {

using test::ExpectPixels;
using test::TestMode;

void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  DrawLine(x1, y1, x2, y1);
  DrawLine(x2, y1, x2, y2);
  DrawLine(x2, y2, x1, y2);
  DrawLine(x1, y2, x1, y1);
}

TEST(FillRegion, FillsInsideAClosedOutlineUpToTheOutline) {
  for (uint16_t bits : {8, 16, 24, 32}) {
    TestMode mode(16, 12, bits);
    SelectDrawColour(15);
    Rectangle(2, 3, 11, 9);
    SelectFillColour(0x00404040);
    FillRegion(5, 5);
    ExpectPixels(
        mode, 0,
        [](int32_t x, int32_t y) -> uint32_t {
          const bool outline = (x == 2 || x == 11) && y >= 3 && y <= 9 ? true
                               : (y == 3 || y == 9) && x >= 2 && x <= 11;
          if (outline) return 15;
          return x > 2 && x < 11 && y > 3 && y < 9 ? 0x404040 : 0;
        },
        "filled rectangle");
  }
}

TEST(FillRegion, ADiagonalGapDoesNotLeak) {
  TestMode mode(8, 8, 8);
  DrawLine(0, 6, 6, 0);  // a staircase of single diagonal steps
  SelectFillColour(4);
  FillRegion(0, 0);
  ExpectPixels(
      mode, 0,
      [](int32_t x, int32_t y) -> uint32_t {
        if (x + y == 6 && x <= 6) return 15;
        return x + y < 6 ? 4 : 0;
      },
      "upper triangle only");
}

TEST(FillRegion, TheSeedColourChangesNothing) {
  TestMode mode(8, 8, 8);
  mode.Randomise(9);
  std::vector<uint8_t> before = mode.Snapshot();
  SelectFillColour(mode.Pixel(0, 3, 3));
  FillRegion(3, 3);
  // A fill colour whose stored byte is the seed would never finish a recursive fill.
  SelectFillColour(0x100 | mode.Pixel(0, 3, 3));
  FillRegion(3, 3);
  EXPECT_EQ(mode.Snapshot(), before);
}

TEST(FillRegion, StopsAtTheClipWindowEdge) {
  TestMode mode(12, 10, 16);
  SelectViewport(3, 2, 8, 6, 1);
  SelectFillColour(0x7777);
  FillRegion(0, 0);  // viewport (0, 0) is absolute (3, 2)
  ExpectPixels(
      mode, 0,
      [](int32_t x, int32_t y) -> uint32_t { return x >= 3 && x <= 8 && y >= 2 && y <= 6 ? 0x7777 : 0; },
      "window");
}

TEST(FillRegion, StartingOutsideTheWindowFillsNothing) {
  TestMode mode(12, 10, 8);
  SelectViewport(3, 2, 8, 6, 1);
  SelectFillColour(9);
  FillRegion(-1, 0);
  FillRegion(0, 5);
  EXPECT_TRUE(test::PixelsNotOf(mode, 0, 0).empty());
}

TEST(FillRegion, StoresPlainColourWhateverTheWriteOp) {
  TestMode mode(6, 4, 8);
  mode.FillPage(0, 0x0F);
  SelectWriteOp(Xor);
  SelectFillColour(0xF1);
  FillRegion(2, 2);
  ExpectPixels(mode, 0, [](int32_t, int32_t) { return 0xF1u; }, "plain fill");
}

TEST(FillRegion, AWholePageInOneFill) {
  TestMode mode(640, 480, 8);
  SelectFillColour(12);
  FillRegion(320, 240);
  ExpectPixels(mode, 0, [](int32_t, int32_t) { return 12u; }, "whole page");
}

TEST(FillRegion, AWholePageWindingThroughEveryColumn) {
  // Walls on every odd column, open alternately at the bottom and the top: one corridor that
  // visits all 320 columns, 153600 single-pixel spans, each entered from the one before.
  TestMode mode(640, 480, 8);
  for (int32_t x = 1; x < 640; x += 2) {
    if ((x / 2) % 2 == 0) {
      DrawLine(x, 0, x, 478);
    } else {
      DrawLine(x, 1, x, 479);
    }
  }
  SelectFillColour(3);
  FillRegion(0, 0);
  ExpectPixels(
      mode, 0,
      [](int32_t x, int32_t y) -> uint32_t {
        if (x % 2 == 0) return 3;
        const bool openBelow = (x / 2) % 2 == 0;
        return (openBelow ? y == 479 : y == 0) ? 3 : 15;
      },
      "winding fill");
}

}  // namespace
}  // namespace karn

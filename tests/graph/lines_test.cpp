/*
 * Draws lines into small TestMode pages and compares the pixels that differ from the background
 * with lists worked out by hand. The tests follow a line through its stages: clipping to the
 * window, tracing from one end to the other, masking by the 32-bit pattern, and widening to three
 * lines. ClipLine is also called directly, because its moved end points can be checked there
 * before tracing hides them. Where a test needs a style, it selects it after the TestMode is made
 * and before it draws.
 */
#include "lib/graph/lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/graph/graph_state.h"
#include "lib/graph/line_tracing.h"
#include "lib/graph/pixel_routines.h"
#include "tests/graph/test_mode.h"

namespace karn::testing {
namespace {

using Points = std::vector<std::string>;

// Points are written "x,y" and sorted by y, then x, so their order says nothing about the
// direction of the trace.
struct LineCase {
  int32_t x1, y1, x2, y2;
  Points points;  // in row order
};

TEST(TraceLine, StepsTheMinorCoordinateLate) {
  // The minor coordinate is the exact one rounded down, counted from the end with the smaller y.
  // From (0,0) to (3,2), y is 2/3 at x = 1 and stays 0, then 4/3 at x = 2 gives 1. From (0,1) to
  // (4,0) the count starts at (4,0), so only the last point, x = 0, reaches row 1.
  const LineCase cases[] = {
      {0, 0, 4, 1, {"0,0", "1,0", "2,0", "3,0", "4,1"}}, {0, 0, 3, 2, {"0,0", "1,0", "2,1", "3,2"}},
      {0, 1, 4, 0, {"1,0", "2,0", "3,0", "4,0", "0,1"}}, {2, 2, 2, 2, {"2,2"}},
      {1, 4, 1, 1, {"1,1", "1,2", "1,3", "1,4"}},
  };
  for (const LineCase& c : cases) {
    TestMode mode(6, 5, 8);
    DrawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(PixelsNotOf(mode, 0, 0), c.points)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(TraceLine, StartsAtTheEndWithTheSmallerY) {
  // Only the first traced point is on: it shows where the trace starts.
  const LineCase cases[] = {
      {0, 1, 4, 0, {"4,0"}},  // traced from (4, 0)
      {4, 0, 0, 1, {"4,0"}},
      {0, 2, 5, 2, {"0,2"}},  // level: from the first end point
      {5, 2, 0, 2, {"5,2"}},
  };
  for (const LineCase& c : cases) {
    TestMode mode(6, 5, 8);
    // None of these lines has more than six points, so none gets to point 16, where the pattern
    // would light a second pixel.
    SelectLineStyle(4, 0x0001, 1);
    DrawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(PixelsNotOf(mode, 0, 0), c.points) << c.x1 << "," << c.y1;
  }
}

TEST(LinePattern, StyleOneFromEitherEnd) {
  // Style 1 is the mask 0x33333333: two points on, two off, with bit 0 for the first point traced.
  // Over nine points that lights points 0, 1, 4, 5 and 8. Traced leftwards from x = 8 these are x
  // = 8, 7, 4, 3 and 0, which is why the second list is not the same as the first.
  const LineCase cases[] = {
      {0, 0, 8, 0, {"0,0", "1,0", "4,0", "5,0", "8,0"}},
      {8, 0, 0, 0, {"0,0", "3,0", "4,0", "7,0", "8,0"}},
      // Passed bottom end first, patterned from the top end.
      {0, 8, 0, 0, {"0,0", "0,1", "0,4", "0,5", "0,8"}},
  };
  for (const LineCase& c : cases) {
    TestMode mode(10, 10, 8);
    SelectLineStyle(1, 0, 1);
    DrawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(PixelsNotOf(mode, 0, 0), c.points) << c.x1 << "," << c.y1;
  }
}

TEST(LinePattern, TheThirtyThirdPointUsesBitZeroAgain) {
  TestMode mode(40, 1, 8);
  // The 16-bit pattern fills both halves of the mask, giving 0x00010001. Bits 0 and 16 light the
  // first two points, and the third needs the mask to start over after 32 points.
  SelectLineStyle(4, 0x0001, 1);  // points 0, 16, 32
  DrawLine(0, 0, 39, 0);
  EXPECT_EQ(PixelsNotOf(mode, 0, 0), (Points{"0,0", "16,0", "32,0"}));
}

TEST(SelectLineStyle, PatternsAndBadArguments) {
  const uint32_t patterns[] = {0xFFFFFFFF, 0x33333333, 0x1E3F1E3F, 0x1F1F1F1F, 0xA5C3A5C3};
  for (uint16_t style = 0; style <= 4; ++style) {
    // The user pattern is passed with each style, but only style 4 takes it, doubled to 32 bits.
    SelectLineStyle(style, 0xA5C3, 3);
    EXPECT_EQ(ResultCode, 0);
    EXPECT_EQ(LinePattern, patterns[style]) << style;
    EXPECT_EQ(LineThickness, 3);
  }
  // The state left by the loop is style 4 with thickness 3. A bad style must keep both, even
  // though thickness 1 would be valid.
  SelectLineStyle(5, 0, 1);
  EXPECT_EQ(ResultCode, 5);
  EXPECT_EQ(LinePattern, 0xA5C3A5C3u);
  EXPECT_EQ(LineThickness, 3);
  SelectLineStyle(1, 0, 2);  // the pattern is taken, the thickness is not
  EXPECT_EQ(ResultCode, 5);
  EXPECT_EQ(LinePattern, 0x33333333u);
  EXPECT_EQ(LineThickness, 3);
}

TEST(ThickLine, AddsLinesAboveAndBelowOrLeftAndRight) {
  struct Thick {
    int32_t x1, y1, x2, y2;
    int32_t dx, dy;  // where the two extra lines lie
  };
  // The first line is wider than it is high, so its neighbours lie above and below; the second is
  // higher than wide, so they lie left and right.
  for (const Thick& t : {Thick{10, 10, 100, 20, 0, 1}, Thick{10, 10, 20, 100, 1, 0}}) {
    TestMode thick(120, 120, 8);
    SelectLineStyle(0, 0, 3);
    DrawLine(t.x1, t.y1, t.x2, t.y2);
    Points drawn = PixelsNotOf(thick, 0, 0);

    SelectLineStyle(0, 0, 1);
    // The three thin lines go to page 1, leaving the thick line alone on page 0 for the
    // comparison.
    SelectActivePage(1);
    for (int32_t k : {-1, 0, 1}) {
      DrawLine(t.x1 + k * t.dx, t.y1 + k * t.dy, t.x2 + k * t.dx, t.y2 + k * t.dy);
    }
    EXPECT_EQ(drawn, PixelsNotOf(thick, 1, 0)) << t.x2 << "," << t.y2;
    // Guards against two empty lists comparing equal. Each line has 91 points, and the three do
    // not overlap because they are shifted across their long axis, so 273 pixels are lit.
    EXPECT_GT(drawn.size(), 3u * 90);
  }
}

TEST(ThickLine, ExactlyDiagonalAddsLinesLeftAndRight) {
  TestMode mode(8, 8, 8);
  SelectLineStyle(0, 0, 3);
  // Width and height are equal here, and the tie goes to the steep case: row 2 gets x = 1 to 3,
  // not a pixel in row 1.
  DrawLine(2, 2, 4, 4);
  EXPECT_EQ(PixelsNotOf(mode, 0, 0),
            (Points{"1,2", "2,2", "3,2", "2,3", "3,3", "4,3", "3,4", "4,4", "5,4"}));
}

TEST(DrawLine, CrossingTheRightEdgeEndsAtTheEdgeWithTheCrossingTruncated) {
  TestMode mode(640, 480, 8);
  DrawLine(600, 100, 700, 150);  // y at x = 639 is 119.5
  Points drawn = PixelsNotOf(mode, 0, 0);
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.front(), "600,100");
  EXPECT_EQ(mode.Pixel(0, 639, 119), 15u);
  EXPECT_EQ(drawn.back(), "639,119");
  // The clipped line runs from x = 600 to x = 639 with one pixel in each column, hence 40.
  EXPECT_EQ(drawn.size(), 40u);
}

TEST(DrawLine, ClipCases) {
  struct ClipCase {
    const char* what;
    int32_t x1, y1, x2, y2;
    size_t pixels;
  };
  // The counts follow from the 20 x 10 window: a level line through it lights 20 pixels, an
  // upright one 10. In the last case the ends lie beyond different edges, so no single edge rules
  // the line out. On it x + y is -2, so it reaches y = 0 at x = -2, still left of the window.
  const ClipCase cases[] = {
      {"both beyond the right edge", 25, -5, 40, 30, 0},
      {"both above", -5, -1, 30, -7, 0},
      {"left to right through the window", -10, 4, 50, 4, 20},
      {"above to below through the window", 7, -3, 7, 30, 10},
      {"left and above, missing the corner", -5, 3, 3, -5, 0},
  };
  for (const ClipCase& c : cases) {
    TestMode mode(20, 10, 8);
    std::vector<uint8_t> before = mode.Snapshot();
    DrawLine(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(PixelsNotOf(mode, 0, 0).size(), c.pixels) << c.what;
    EXPECT_EQ(mode.ChangeOutside(before, 0, 0, 0, 19, 9), "") << c.what;
  }
}

TEST(ClipLine, MovesEndPointsOntoTheEdgesTruncatingTowardZero) {
  struct Clip {
    int32_t x1, y1, x2, y2;
    bool visible;
    int32_t cx1, cy1, cx2, cy2;
  };
  const LineBounds bounds{0, 0, 639, 479};
  // For the line to (200, 482), the bottom edge y = 479 is met at x = 100 + 100 x 9 / 12 = 175.
  // The diagonal to (700, 700) meets the bottom edge before the right one and ends at (479, 479).
  // The rejected line keeps its end points.
  const Clip cases[] = {
      {600, 100, 700, 150, true, 600, 100, 639, 119}, {-100, 50, 100, 50, true, 0, 50, 100, 50},
      {320, -100, 320, 100, true, 320, 0, 320, 100},  {-10, -10, 700, 700, true, 0, 0, 479, 479},
      {100, 470, 200, 482, true, 100, 470, 175, 479}, {700, 10, 800, 20, false, 700, 10, 800, 20},
  };
  for (const Clip& c : cases) {
    int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    EXPECT_EQ(ClipLine(x1, y1, x2, y2, bounds), c.visible) << c.x1 << "," << c.y1;
    EXPECT_EQ((std::vector<int32_t>{x1, y1, x2, y2}),
              (std::vector<int32_t>{c.cx1, c.cy1, c.cx2, c.cy2}))
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(ClipLine, AnEmptyWindowShowsNothing) {
  int32_t x1 = 5, y1 = 5, x2 = 50, y2 = 50;
  EXPECT_FALSE(ClipLine(x1, y1, x2, y2, LineBounds{20, 10, 15, 40}));
  // ClipLine moves the end points through its arguments, so they are set afresh before the second
  // call. The first window has left beyond right, this one top below bottom.
  x1 = 5, y1 = 5, x2 = 50, y2 = 50;
  EXPECT_FALSE(ClipLine(x1, y1, x2, y2, LineBounds{0, 30, 60, 20}));
}

TEST(ClipLine, ALineThatTruncationPushesOffTheCornerEnds) {
  // The second end point is clipped to the corner (19, 22). The first goes to the bottom
  // crossing at x = 7.8, truncated to 7; the line through (7, 46) then passes above the
  // corner, and the point would go round it for ever, left, above, left, ...
  int32_t x1 = -4, y1 = 70, x2 = 62, y2 = -64;
  EXPECT_FALSE(ClipLine(x1, y1, x2, y2, LineBounds{19, 22, 57, 46}));
  EXPECT_EQ(x2, 19);
  EXPECT_EQ(y2, 22);

  TestMode mode(60, 50, 8);
  SelectViewport(19, 22, 57, 46, 1);
  std::vector<uint8_t> before = mode.Snapshot();
  SelectLineStyle(0, 0, 3);
  // DrawLine takes viewport coordinates, so the origin (19, 22) is subtracted to get the same
  // screen line as above. Thickness 3 sends its two neighbours through the clipping as well.
  DrawLine(-4 - 19, 70 - 22, 62 - 19, -64 - 22);
  EXPECT_EQ(mode.ChangeOutside(before, 0, 19, 22, 57, 46), "");
}

TEST(DrawLine, AViewportBeyondTheScreenNeverWritesPastTheWindow) {
  // Clip off with the origin right of the screen: the window's right bound is -11 in
  // viewport coordinates. The line leaves the window through its top at x = -10.5, which
  // truncates toward zero to -10, one past the bound; it is kept on the bound.
  TestMode mode(20, 10, 8, 8);
  SelectViewport(30, 0, 40, 5, 0);
  ASSERT_EQ(ClipWindow.right, 19);
  std::vector<uint8_t> before = mode.Snapshot();
  DrawLine(-11, 2, -10, -2);
  // The 8 padding bytes make a row 28 bytes long, so a pixel at x = 20 would fall into the padding
  // and not onto the start of the next row.
  EXPECT_EQ(mode.ChangeOutside(before, 0, 0, 0, 19, 9), "");
  EXPECT_EQ(PixelsNotOf(mode, 0, 0), (Points{"19,0", "19,1", "19,2"}));
}

TEST(DrawLine, ExclusiveOrTwiceRestoresThePageInEveryDepth) {
  for (uint16_t bits : {8, 15, 16, 24, 32}) {
    TestMode mode(30, 20, bits);
    mode.Randomise(bits);
    std::vector<uint8_t> before = mode.Snapshot();
    SelectWriteOp(Xor);
    SelectDrawColour(0x00C0FFEE);
    SelectLineStyle(2, 0, 3);
    DrawLine(-5, 3, 40, 17);
    // Without this check a line that drew nothing would pass, since the page would match after the
    // second call too.
    EXPECT_NE(mode.Snapshot(), before) << bits;
    DrawLine(-5, 3, 40, 17);
    EXPECT_EQ(mode.Snapshot(), before) << bits;
  }
}

}  // namespace
}  // namespace karn::testing

// The pointer arrow: its image, and drawing it with exclusive or.

#include <gtest/gtest.h>

#include "lib/graph/graph_state.h"
#include "lib/graph/mouse.h"
#include "lib/graph/pixel_routines.h"
#include "tests/graph/test_mode.h"

namespace karn::testing {
namespace {

// The columns of each row inside the arrow, as runs (first, last).
struct Runs {
  int row;
  std::vector<std::pair<int, int>> runs;
};
const Runs kArrow[] = {
    {0, {{0, 12}}},          {1, {{0, 11}}},          {2, {{0, 10}}},
    {3, {{0, 9}}},           {4, {{0, 8}}},           {5, {{0, 9}}},
    {6, {{0, 10}}},          {7, {{0, 11}}},          {8, {{0, 3}, {5, 12}}},
    {9, {{0, 2}, {6, 13}}},  {10, {{0, 1}, {7, 14}}}, {11, {{0, 1}, {8, 15}}},
    {12, {{0, 0}, {9, 15}}}, {13, {{10, 14}}},        {14, {{11, 13}}},
    {15, {{12, 12}}},
};

bool InsideArrow(int x, int y) {
  for (const auto& [first, last] : kArrow[y].runs) {
    if (x >= first && x <= last) return true;
  }
  return false;
}

TEST(PointerImage, IsTheArrowOf15sOn0s) {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      EXPECT_EQ(PointerImage[y * 16 + x], InsideArrow(x, y) ? 15 : 0) << x << ", " << y;
    }
  }
}

TEST(DrawPointer, TwiceWithXorLeavesThePageAsItWas) {
  TestMode mode(640, 480, 8);
  mode.Randomise(11);
  const std::vector<uint8_t> before = mode.Snapshot();
  SelectWriteOp(Xor);
  DrawPointer(100, 50);
  EXPECT_NE(mode.Snapshot(), before);
  EXPECT_EQ(mode.Pixel(0, 100, 50), before[kGuardBytes + 50 * mode.pitch() + 100] ^ 15u);
  DrawPointer(100, 50);
  EXPECT_EQ(mode.Snapshot(), before);
}

TEST(DrawPointer, AtTheBottomRightOnlyTheTopLeftTenByTenAppear) {
  TestMode mode(640, 480, 8);
  SelectWriteOp(Xor);
  DrawPointer(630, 470);
  EXPECT_EQ(QueryResult(), 0);
  ExpectPixels(
      mode, 0,
      [](int32_t x, int32_t y) -> uint32_t {
        if (x < 630 || y < 470) return 0;
        return InsideArrow(x - 630, y - 470) ? 15 : 0;
      },
      "pointer at (630, 470)");
  EXPECT_TRUE(mode.GuardsIntact());
}

// The image holds one-byte pixels: in a deeper mode there is no arrow to draw, and nothing is
// read past the image.
TEST(DrawPointer, InADeeperModeDrawsNothing) {
  for (uint16_t bits : {15, 16, 24, 32}) {
    TestMode mode(640, 480, bits);
    mode.Randomise(bits);
    const std::vector<uint8_t> before = mode.Snapshot();
    SelectWriteOp(Xor);
    DrawPointer(100, 50);
    EXPECT_EQ(mode.Snapshot(), before) << bits << " bits";
  }
}

}  // namespace
}  // namespace karn::testing

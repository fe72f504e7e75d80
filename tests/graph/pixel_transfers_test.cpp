/*
 * Checks how rows, blocks and images move between caller buffers and a page, and how the clip
 * window cuts them. Each test builds a TestMode, which points the global drawing state at a page
 * in memory, and most then select a viewport whose origin shifts the coordinates they pass. The
 * result is compared with a formula for each pixel, with a snapshot of the whole buffer, or with
 * the span calls recorded from the routine table. Block and image calls also report through
 * ResultCode, read straight after the call.
 */
#include "lib/graph/pixel_transfers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/graph/graph_state.h"
#include "lib/graph/pixel_routines.h"
#include "tests/graph/test_mode.h"

namespace karn::testing {
namespace {

// A 16-bit source row whose pixel i holds 0x100 + i.
std::vector<uint8_t> NumberedRow(int pixels) {
  std::vector<uint8_t> row(pixels * 2);
  for (int i = 0; i < pixels; ++i) {
    const uint16_t v = static_cast<uint16_t>(0x100 + i);
    std::memcpy(&row[i * 2], &v, 2);
  }
  return row;
}

TEST(DrawRow, StartingLeftOfTheWindowSkipsTheFirstSourcePixels) {
  TestMode mode(10, 4, 16);
  SelectViewport(3, 1, 7, 2, 1);  // window (3, 1)-(7, 2), origin (3, 1)
  std::vector<uint8_t> row = NumberedRow(12);
  DrawRow(-2, 9, 0, row.data());  // absolute 1 to 12 on row 1
  ExpectPixels(
      mode, 0,
      [](int32_t x, int32_t y) -> uint32_t {
        // Source pixel i lands on absolute x = 1 + i, so x = 3 shows 0x102 and x = 7 shows 0x106;
        // pixels 0 and 1 fall left of the window.
        return y == 1 && x >= 3 && x <= 7 ? 0x100 + (x - 1) : 0;
      },
      "row");
}

TEST(DrawRow, OutsideTheWindowRowsMoveNothing) {
  TestMode mode(10, 4, 16);
  SelectViewport(2, 1, 7, 2, 1);
  std::vector<uint8_t> row = NumberedRow(12);
  // The snapshot covers padding, guards and the second page too, so a stray write anywhere in the
  // buffer fails the comparison.
  std::vector<uint8_t> before = mode.Snapshot();
  DrawRow(0, 9, -1, row.data());    // row 0: above
  DrawRow(0, 9, 2, row.data());     // row 3: below
  DrawRow(-12, -3, 0, row.data());  // ends left of the window
  DrawRow(6, 9, 0, row.data());     // starts right of it
  EXPECT_EQ(mode.Snapshot(), before);
}

TEST(DrawBlock, OnePixelAndBadRectangles) {
  TestMode mode(8, 8, 8);
  const uint8_t pixel[1] = {0x42};
  // Corners are inclusive: equal corners mean one pixel, not none.
  DrawBlock(3, 4, 3, 4, pixel);
  EXPECT_EQ(ResultCode, 0);
  ExpectPixels(
      mode, 0, [](int32_t x, int32_t y) { return x == 3 && y == 4 ? 0x42u : 0u; }, "one");

  std::vector<uint8_t> before = mode.Snapshot();
  const uint8_t block[64] = {9, 9, 9, 9, 9, 9, 9, 9};
  // A right edge one less than the left is already refused, and so is a bottom edge one less than
  // the top in the next call.
  DrawBlock(5, 5, 4, 9, block);
  EXPECT_EQ(ResultCode, 5);
  DrawBlock(1, 5, 2, 4, block);
  EXPECT_EQ(ResultCode, 5);
  // Lying outside is no error, and ResultCode must go back from 5 to 0.
  DrawBlock(20, 20, 25, 25, block);  // wholly outside
  EXPECT_EQ(ResultCode, 0);
  DrawBlock(-9, -9, -1, -1, block);
  EXPECT_EQ(ResultCode, 0);
  EXPECT_EQ(mode.Snapshot(), before);
}

TEST(DrawBlock, ClippedRowsStillAdvanceTheSource) {
  TestMode mode(6, 6, 8);
  SelectViewport(0, 2, 5, 5, 1);  // origin (0, 2): viewport row -2 is absolute row 0, clipped
  uint8_t block[4 * 3];
  for (int i = 0; i < 12; ++i) block[i] = static_cast<uint8_t>(i + 1);
  DrawBlock(1, -1, 3, 2, block);  // rows -1..2: absolute 1..4, of which 2..4 are inside
  ExpectPixels(
      mode, 0,
      [](int32_t x, int32_t y) -> uint32_t {
        if (x < 1 || x > 3 || y < 2 || y > 4) return 0;
        // Block row r lands on absolute row r + 1, so row 2 shows 4 to 6; the values 1 to 3 belong
        // to the clipped first row and appear nowhere.
        return (y - 1) * 3 + (x - 1) + 1;
      },
      "block");
}

// The span calls a block makes, recorded in place of the members.
struct SpanCall {
  // Offset and count are in bytes: at 16 bits, x = 2 gives offset 4 and the six pixels 2 to 7 give
  // count 12.
  int32_t offset, y, count;
  const uint8_t* buffer;
  bool operator==(const SpanCall&) const = default;
};
std::vector<SpanCall> SpanCalls;

TEST(DrawBlock, OneSpanCallForEachRowInsideTheWindow) {
  TestMode mode(10, 8, 16);
  SelectViewport(2, 3, 7, 5, 1);  // window (2, 3)-(7, 5), origin (2, 3)
  // Replaced only after the TestMode is built, because its constructor installs the routines for
  // the depth.
  PixelRoutineTable.spanWrite = [](int32_t offset, int32_t y, int32_t count,
                                   const uint8_t* source) {
    SpanCalls.push_back(SpanCall{offset, y, count, source});
  };
  PixelRoutineTable.spanRead = [](int32_t offset, int32_t y, int32_t count, uint8_t* destination) {
    SpanCalls.push_back(SpanCall{offset, y, count, destination});
  };
  uint8_t block[9 * 6 * 2] = {};
  // Viewport (-3, -1)-(5, 4): absolute x -1..7, cut to 2..7 (3 pixels skipped); absolute
  // rows 2..7, of which 3..5 are inside. Rows are 18 bytes.
  const std::vector<SpanCall> expected = {
      {4, 3, 12, block + 18 + 6}, {4, 4, 12, block + 36 + 6}, {4, 5, 12, block + 54 + 6}};
  SpanCalls.clear();
  DrawBlock(-3, -1, 5, 4, block);
  EXPECT_TRUE(SpanCalls == expected);
  SpanCalls.clear();
  CaptureBlock(-3, -1, 5, 4, block);
  EXPECT_TRUE(SpanCalls == expected);
  SpanCalls.clear();
  DrawBlock(6, -1, 9, 4, block);  // absolute x 8..11: right of the window
  DrawBlock(-3, 3, 5, 6, block);  // absolute rows 6..9: below it
  EXPECT_TRUE(SpanCalls.empty());
  EXPECT_EQ(ResultCode, 0);
}

TEST(CaptureBlock, ReadsOnlyPixelsInsideTheWindow) {
  TestMode mode(6, 4, 32);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 6; ++x) mode.SetPixel(0, x, y, 0x1000 * y + x);
  }
  SelectViewport(2, 0, 5, 3, 1);
  uint32_t captured[3 * 2];
  // A marker that no page pixel holds, so destination pixels outside the window can be seen to
  // stay untouched.
  std::fill(std::begin(captured), std::end(captured), 0xDEADBEEF);
  CaptureBlock(-1, 1, 1, 2, reinterpret_cast<uint8_t*>(captured));  // absolute x 1..3
  const uint32_t expected[6] = {0xDEADBEEF, 0x1002, 0x1003, 0xDEADBEEF, 0x2002, 0x2003};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(captured[i], expected[i]) << i;
}

TEST(CaptureImage, StoresTheHeaderBeforeCheckingTheRectangle) {
  TestMode mode(4, 4, 8);
  uint8_t image[kImageHeaderBytes + 16] = {};
  CaptureImage(5, 5, 4, 9, image);
  EXPECT_EQ(ResultCode, 5);
  // The first two 16-bit header fields hold each extent less one: 4 - 5 = -1 and 9 - 5 = 4.
  int16_t w1, h1;
  std::memcpy(&w1, image, 2);
  std::memcpy(&h1, image + 2, 2);
  EXPECT_EQ(w1, -1);
  EXPECT_EQ(h1, 4);
  DrawImage(0, 0, image);  // the negative width field
  EXPECT_EQ(ResultCode, 5);
}

TEST(CaptureImage, ThenDrawImageCopiesARectangleToTheOtherPage) {
  TestMode mode(7, 5, 24);
  mode.Randomise(21);
  std::vector<uint8_t> image(kImageHeaderBytes + 4 * 3 * 3);
  CaptureImage(1, 1, 4, 3, image.data());
  EXPECT_EQ(ResultCode, 0);
  SelectActivePage(1);
  // Randomise filled both pages, so the target is cleared for the zero expected around the copy.
  mode.FillPage(1, 0);
  DrawImage(2, 0, image.data());
  ExpectPixels(
      mode, 1,
      [&](int32_t x, int32_t y) -> uint32_t {
        if (x < 2 || x > 5 || y > 2) return 0;
        return mode.Pixel(0, x - 1, y + 1);
      },
      "copied image");
}

}  // namespace
}  // namespace karn::testing

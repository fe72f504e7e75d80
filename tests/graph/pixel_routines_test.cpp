/*
 * Checks the routines that read, write, fill and clear pixels, mostly by running one test at each
 * of five colour depths. Drawing calls go through the global PixelRoutineTable, whose entries
 * depend on the pixel size, the write operation and the keying. A test therefore makes its
 * TestMode first, then selects the operation, then draws, and compares the page with values
 * computed independently. The later tests cover the table itself: which selections replace which
 * slot, and what its stubs do when there is no mode.
 */
#include "lib/graph/pixel_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/pixel_transfers.h"
#include "lib/graph/routine_installation.h"
#include "lib/graph/seed_fill.h"
#include "tests/graph/test_mode.h"

namespace karn::testing {
namespace {

// 15 and 16 bits both store two bytes per pixel but have different largest colours.
constexpr uint16_t kDepths[] = {8, 15, 16, 24, 32};

class EveryDepth : public ::testing::TestWithParam<uint16_t> {};

INSTANTIATE_TEST_SUITE_P(Depths, EveryDepth, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::to_string(info.param) + "bits"; });

// Models the write operations on whole 32-bit values. Bitwise operations carry nothing from one
// bit to another, so cutting the result down to a pixel's bytes gives the same as combining values
// already cut.
uint32_t Combine(WriteOp op, uint32_t page, uint32_t colour) {
  switch (op) {
    case Copy:
      return colour;
    case Xor:
      return page ^ colour;
    case Or:
      return page | colour;
    case And:
      return page & colour;
  }
  return 0;
}

// Raw block rows of `bytes` bytes per pixel, from colour values.
std::vector<uint8_t> Block(const std::vector<uint32_t>& pixels, int bytes) {
  std::vector<uint8_t> out(pixels.size() * bytes);
  // Copies the low bytes of each value, which relies on a little-endian machine: 0x010000 at 3
  // bytes per pixel becomes 00 00 01.
  for (size_t i = 0; i < pixels.size(); ++i) std::memcpy(&out[i * bytes], &pixels[i], bytes);
  return out;
}

TEST_P(EveryDepth, PixelWriteCombinesOnePixelWithEachWriteOp) {
  const uint32_t base = 0x5A3C96E1;
  const uint32_t colour = 0xC3A55AF0;
  for (WriteOp op : {Copy, Xor, Or, And}) {
    TestMode mode(5, 4, GetParam());
    mode.FillPage(0, base);
    std::vector<uint8_t> before = mode.Snapshot();
    // The operation is selected after the mode is made, because without an active page
    // SelectWriteOp leaves the stubs in the table.
    SelectWriteOp(op);
    ASSERT_EQ(ResultCode, 0);
    PixelRoutineTable.pixelWrite(3, 2, colour);
    ExpectPixels(
        mode, 0,
        [&](int32_t x, int32_t y) { return x == 3 && y == 2 ? Combine(op, base, colour) : base; },
        "op " + std::to_string(op));
    EXPECT_EQ(mode.ChangeOutside(before, 0, 3, 2, 3, 2), "");
  }
}

TEST_P(EveryDepth, PixelReadZeroExtendsTheStoredBytes) {
  TestMode mode(4, 3, GetParam());
  mode.Randomise(7);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      // Starts at zero and receives only the bytes of one pixel, so a routine that let a
      // neighbour's byte into the high part would not match.
      uint32_t raw = 0;
      std::memcpy(&raw, mode.PixelAddress(0, x, y), mode.bytesPerPixel());
      EXPECT_EQ(PixelRoutineTable.pixelRead(x, y), raw) << x << "," << y;
      EXPECT_EQ(ReadPixel(x, y), raw);
    }
  }
}

TEST_P(EveryDepth, SpanFillStoresExactlyItsPixelsWhateverTheWriteOp) {
  // Short spans, and spans either side of 256 4-byte units, from where one string store
  // writes them.
  for (int32_t count : {1, 2, 3, 4, 5, 7, 9, 255, 256, 257, 511, 512, 513, 1023, 1024, 1027}) {
    // The page leaves one pixel free to the left of the span and two to the right, to catch a fill
    // that overruns. The 256-unit limit of 1024 bytes falls at 1024 pixels for one byte per pixel,
    // 512 for two and 256 for four, which is why the counts cluster there.
    TestMode mode(count + 3, 3, GetParam());
    mode.FillPage(0, 0x11111111);
    std::vector<uint8_t> before = mode.Snapshot();
    // Exclusive or is put in force to show that a fill ignores it: the colour must arrive
    // unchanged, not combined with 0x11111111.
    SelectWriteOp(Xor);
    FillColour = 0xABCDEF12;
    PixelRoutineTable.spanFill(1, count, 1);
    ExpectPixels(
        mode, 0,
        [&](int32_t x, int32_t y) {
          return y == 1 && x >= 1 && x <= count ? 0xABCDEF12 : 0x11111111;
        },
        "span of " + std::to_string(count));
    EXPECT_EQ(mode.ChangeOutside(before, 0, 1, 1, count, 1), "");
  }
}

TEST_P(EveryDepth, DrawingABlockTwiceWithXorRestoresThePage) {
  TestMode mode(9, 7, GetParam());
  mode.Randomise(11);
  std::vector<uint8_t> before = mode.Snapshot();
  std::vector<uint32_t> pixels;
  // The corners (2, 1) and (6, 4) both belong to the block, so it has 5 x 4 = 20 pixels. Its rows
  // follow each other without padding.
  for (uint32_t i = 0; i < 20; ++i) pixels.push_back(0x9E3779B9u * (i + 1));
  std::vector<uint8_t> block = Block(pixels, mode.bytesPerPixel());
  SelectWriteOp(Xor);
  DrawBlock(2, 1, 6, 4, block.data());
  EXPECT_NE(mode.Snapshot(), before);
  DrawBlock(2, 1, 6, 4, block.data());
  EXPECT_EQ(mode.Snapshot(), before);
}

TEST_P(EveryDepth, KeyedImageLeavesThePictureWhereItsPixelsAreTheKey) {
  TestMode mode(6, 4, GetParam());
  mode.FillPage(0, 0x00777777);
  // A 3 x 2 image: 0 is the key; for 3 bytes per pixel 0x10000 differs from it only in the
  // third byte and must be drawn.
  const std::vector<uint32_t> pixels = {0x000001, 0, 0x010000, 0, 0x00FF00, 0x000100};
  // The header starts with width and height, each less one, as 16-bit numbers: 2 and 1 stand for 3
  // x 2. The pixel rows come straight after the header.
  std::vector<uint8_t> image(kImageHeaderBytes);
  const int16_t w1 = 2, h1 = 1;
  std::memcpy(&image[0], &w1, 2);
  std::memcpy(&image[2], &h1, 2);
  std::vector<uint8_t> rows = Block(pixels, mode.bytesPerPixel());
  image.insert(image.end(), rows.begin(), rows.end());
  SelectSpanKeying(1, 0);
  DrawImage(1, 1, image.data());
  EXPECT_EQ(ResultCode, 0);
  ExpectPixels(
      mode, 0,
      [&](int32_t x, int32_t y) -> uint32_t {
        if (x < 1 || x > 3 || y < 1 || y > 2) return 0x777777;
        const uint32_t p = pixels[(y - 1) * 3 + (x - 1)];
        // The key is compared with what the depth can store. At one byte per pixel 0x010000,
        // 0x00FF00 and 0x000100 all become 0 and are skipped; at two bytes only 0x010000 does; at
        // three and four only the real zeros are.
        return mode.Stored(p) == 0 ? 0x777777 : p;
      },
      "keyed image");
}

TEST_P(EveryDepth, PageClearFillsPixelsAndPaddingExceptThreeBytePixelsInColour) {
  // A page of fewer than 256 4-byte units and one of more, which one string store clears.
  for (const int32_t width : {5, 400}) {
    for (uint32_t colour : {0u, 0x00A1B2C3u}) {
      // Adding 1 before dividing makes 15 bits count as two bytes and leaves the other depths
      // right: 16 gives 17 / 8 = 2.
      const int32_t bytes = (GetParam() + 1) / 8;
      // Rounds the row up to a multiple of 4 and adds 8 more. For 5 pixels of 3 bytes that is 16 -
      // 15 + 8 = 9, a pitch of 24.
      const int32_t padding = ((width * bytes + 3) & ~3) - width * bytes + 8;  // pitch: 4k
      TestMode mode(width, 3, GetParam(), padding);
      mode.Randomise(3);
      std::vector<uint8_t> before(mode.Page(0), mode.Page(0) + 3 * mode.pitch());
      BackgroundColour = colour;
      PixelRoutineTable.pageClear();
      ExpectPixels(
          mode, 0, [&](int32_t, int32_t) { return colour; },
          "clear " + std::to_string(width) + " wide");
      const bool paddingKept = bytes == 3 && colour != 0;
      // The 4-byte pattern that the clear repeats over the page: 0x00A1B2C3 gives 0xC3C3C3C3 at
      // one byte per pixel and 0xB2C3B2C3 at two. For three bytes it only matters when the colour
      // is 0, as the padding is otherwise kept.
      const uint32_t unit = bytes == 1   ? (colour & 0xFF) * 0x01010101u
                            : bytes == 2 ? (colour & 0xFFFF) * 0x00010001u
                                         : colour;
      for (int32_t y = 0; y < 3; ++y) {
        for (int32_t i = width * bytes; i < mode.pitch(); ++i) {
          const int32_t offset = y * mode.pitch() + i;
          // The pitch is a multiple of 4, so each row starts at the pattern's lowest byte and the
          // offset modulo 4 picks the byte expected.
          const uint32_t expected =
              paddingKept ? before[offset] : (unit >> (8 * (offset % 4))) & 0xFF;
          EXPECT_EQ(mode.Page(0)[offset], expected) << "row " << y << " padding byte " << i;
        }
      }
      EXPECT_TRUE(mode.GuardsIntact());
    }
  }
}

TEST(PageClear, ThreeBytesWithAColourLeavesThePaddingAndWithZeroClearsIt) {
  for (uint32_t colour : {0x00102030u, 0u}) {
    TestMode mode(5, 3, 24, 9);  // pitch 24
    // The five pixels take bytes 0 to 14 of a row; the 9 bytes after them are marked so that it
    // shows whether the clear touched them.
    for (int32_t y = 0; y < 3; ++y) std::memset(mode.Page(0) + y * mode.pitch() + 15, 0x99, 9);
    BackgroundColour = colour;
    PixelRoutineTable.pageClear();
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t i = 15; i < 24; ++i) {
        EXPECT_EQ(mode.Page(0)[y * mode.pitch() + i], colour == 0 ? 0 : 0x99)
            << "row " << y << " byte " << i << " colour " << colour;
      }
    }
  }
}

TEST(SpanFill, TwoBytesOverAnOddCountWritesFiveWholePixels) {
  TestMode mode(8, 1, 16);
  mode.FillPage(0, 0x1234);
  FillColour = 0x0000BEEF;
  // Five pixels are 10 bytes, two whole 4-byte units and a half. Rounding down would miss x = 5
  // and rounding up would spill onto x = 6.
  PixelRoutineTable.spanFill(1, 5, 0);
  ExpectPixels(
      mode, 0, [](int32_t x, int32_t) { return x >= 1 && x <= 5 ? 0xBEEFu : 0x1234u; }, "fill");
}

TEST(PixelRead, ThreeBytePixelHasItsHighByteZero) {
  TestMode mode(2, 1, 24, 4);
  const uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};  // the 0x44 belongs to pixel 1
  std::memcpy(mode.Page(0), bytes, 4);
  EXPECT_EQ(ReadPixel(0, 0), 0x332211u);
}

TEST(SelectWriteOp, ABadOperationKeepsTheOneInForce) {
  TestMode mode(4, 1, 8);
  SelectWriteOp(Xor);
  SelectWriteOp(4);
  EXPECT_EQ(ResultCode, 5);
  mode.FillPage(0, 0x0F);
  PixelRoutineTable.pixelWrite(1, 0, 0xFF);
  EXPECT_EQ(mode.Pixel(0, 1, 0), 0xF0u);
  // Pixel 1 is already 0xF0, so its source byte is 0; the others go from 0x0F to 0xF0 by exclusive
  // or with 0xFF. A plain copy would leave 0xFF or 0.
  const uint8_t row[4] = {0xFF, 0x00, 0xFF, 0xFF};
  DrawRow(0, 3, 0, row);
  for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(mode.Pixel(0, x, 0), 0xF0u) << x;
}

TEST(SelectSpanKeying, SharesTheSpanSlotWithTheWriteOp) {
  TestMode mode(3, 1, 8);
  mode.FillPage(0, 0x0F);
  const uint8_t row[3] = {0xF0, 0x00, 0x33};
  SelectWriteOp(Xor);
  SelectSpanKeying(1, 0x00);
  EXPECT_EQ(ResultCode, 0);
  DrawRow(0, 2, 0, row);  // keyed copy, not exclusive or
  EXPECT_EQ(mode.Pixel(0, 0, 0), 0xF0u);
  EXPECT_EQ(mode.Pixel(0, 1, 0), 0x0Fu);
  EXPECT_EQ(mode.Pixel(0, 2, 0), 0x33u);
  // Keying replaces only the span routine, so this still combines: 0xF0 ^ 0xFF = 0x0F.
  PixelRoutineTable.pixelWrite(0, 0, 0xFF);  // single pixels still combine
  EXPECT_EQ(mode.Pixel(0, 0, 0), 0x0Fu);
  SelectWriteOp(Xor);  // ends the keying
  // Combined without a key now: 0x0F ^ 0xF0 = 0xFF, 0x0F ^ 0 = 0x0F and 0x33 ^ 0x33 = 0.
  DrawRow(0, 2, 0, row);
  EXPECT_EQ(mode.Pixel(0, 0, 0), 0xFFu);
  EXPECT_EQ(mode.Pixel(0, 1, 0), 0x0Fu);
  EXPECT_EQ(mode.Pixel(0, 2, 0), 0x00u);
  EXPECT_EQ(KeyColour, 0u);
}

TEST(NotInitialisedStub, EverySlotSetsResultOneAndDrawsNothing) {
  TestMode mode(8, 8, 8);
  mode.Randomise(5);
  std::vector<uint8_t> before = mode.Snapshot();
  // The stubs go in while the page and window of the mode are still in place, so the calls below
  // cannot come to nothing just because they were clipped away.
  InstallNotInitialisedStubs();
  const uint8_t source[64] = {1, 2, 3};
  uint8_t destination[64] = {};
  FillColour = 0xEE;
  auto expectStub = [&](const char* what, auto call) {
    // Cleared before each call, so that one stub's result is not taken for the next one's.
    ResultCode = 0;
    call();
    EXPECT_EQ(ResultCode, 1) << what;
  };
  expectStub("pageClear", [] { PixelRoutineTable.pageClear(); });
  expectStub("ReadPixel", [] { ReadPixel(1, 1); });
  expectStub("DrawRow", [&] { DrawRow(0, 3, 1, source); });
  expectStub("CaptureRow", [&] { CaptureRow(0, 3, 1, destination); });
  expectStub("DrawBlock", [&] { DrawBlock(0, 0, 3, 3, source); });
  expectStub("DrawLine", [] { DrawLine(0, 0, 7, 7); });
  expectStub("FillRegion", [] { FillRegion(2, 2); });
  EXPECT_EQ(mode.Snapshot(), before);
  for (uint8_t b : destination) EXPECT_EQ(b, 0);
}

TEST(SelectWriteOp, WithoutAPageTheStubsStay) {
  ResetToNoMode();
  ActivePageAddress = nullptr;
  SelectWriteOp(Xor);
  EXPECT_EQ(ResultCode, 1);
  SelectSpanKeying(1, 0);
  EXPECT_EQ(ResultCode, 1);
  const uint8_t row[4] = {1, 2, 3, 4};
  // The window is opened by hand, as otherwise the row could be clipped away before it reached the
  // table. It is closed again at the end of the test.
  ClipWindow = {0, 0, 639, 479};
  ResultCode = 0;
  DrawRow(0, 3, 0, row);  // would write through a null page if a member had been installed
  EXPECT_EQ(ResultCode, 1);
  ClipWindow = {0, 0, 0, 0};
}

TEST(ModeQueries, BeforeAModeGiveMinusOneAndZero) {
  ResetToNoMode();
  // The largest coordinate is the size less one: 639 for 640 columns, and -1 for a size of 0.
  EXPECT_EQ(QueryMaxX(), -1);
  EXPECT_EQ(QueryMaxY(), -1);
  EXPECT_EQ(QueryMaxColour(), 0u);
  TestMode mode(640, 480, 15);
  EXPECT_EQ(QueryMaxX(), 639);
  EXPECT_EQ(QueryMaxY(), 479);
  EXPECT_EQ(QueryMaxColour(), 0x7FFFu);
}

TEST(InstallPixelRoutines, AnUnknownSizeKeepsTheDepthMembers) {
  TestMode mode(4, 1, 16);
  SelectWriteOp(Xor);
  const PixelRoutines before = PixelRoutineTable;
  InstallPixelRoutines(5);
  EXPECT_EQ(PixelRoutineTable.pixelWrite, before.pixelWrite);  // still exclusive or
  EXPECT_EQ(PixelRoutineTable.pixelRead, before.pixelRead);
  EXPECT_EQ(PixelRoutineTable.spanFill, before.spanFill);
  EXPECT_EQ(PixelRoutineTable.pageClear, before.pageClear);
  // The two slots now differ. A copied row gives the bytes 0F F0, read as 0xF00F, where exclusive
  // or with 0xFFFF would give 0x0FF0. The single pixel still combines: 0xFFFF ^ 0x0F0F = 0xF0F0.
  mode.FillPage(0, 0xFFFF);
  const uint8_t row[2] = {0x0F, 0xF0};
  DrawRow(0, 0, 0, row);  // the span slot holds the copy member again
  EXPECT_EQ(mode.Pixel(0, 0, 0), 0xF00Fu);
  PixelRoutineTable.pixelWrite(1, 0, 0x0F0F);
  EXPECT_EQ(mode.Pixel(0, 1, 0), 0xF0F0u);
}

}  // namespace
}  // namespace karn::testing

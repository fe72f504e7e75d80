/*
 * Checks the global drawing state: the active page, the viewport with its clip window and origin,
 * the fields derived from a mode's depth, and the current colours. The page and viewport tests
 * make a TestMode first, because it gives the setters a screen to work on. The other tests write
 * the globals directly and put them back by hand at the end, since that state outlives a test.
 */
#include "lib/graph/graph_state.h"

#include <gtest/gtest.h>

#include "lib/graph/mode_fields.h"
#include "tests/graph/test_mode.h"

namespace karn::testing {
namespace {

TEST(SelectActivePage, OtherNumbersAreRecordedButMoveNothing) {
  TestMode mode(4, 4, 8);
  SelectActivePage(1);
  EXPECT_EQ(QueryActivePage(), 1);
  EXPECT_EQ(ActivePageAddress, BackPageAddress);
  SelectActivePage(7);
  EXPECT_EQ(QueryActivePage(), 7);
  EXPECT_EQ(ResultCode, 0);
  EXPECT_EQ(ActivePageAddress, BackPageAddress);
  SelectActivePage(0);
  EXPECT_EQ(ActivePageAddress, FrontPageAddress);
}

TEST(SelectViewport, EmptyOrInvertedRectanglesChangeNothing) {
  TestMode mode(640, 480, 8);
  SelectViewport(10, 20, 100, 200, 1);
  const ClipRectangle window = ClipWindow;
  // Here left equals right, so the rectangle has no width; the next one has top 30 below bottom
  // 20. The window and origin must still be those of the first call after both.
  SelectViewport(10, 10, 10, 20, 1);
  EXPECT_EQ(ResultCode, 5);
  // Turning clipping off does not get round the check on the rectangle.
  SelectViewport(10, 30, 50, 20, 0);
  EXPECT_EQ(ResultCode, 5);
  EXPECT_EQ(ClipWindow.left, window.left);
  EXPECT_EQ(ClipWindow.bottom, window.bottom);
  EXPECT_EQ(ViewportOrigin.x, 10);
  EXPECT_EQ(ViewportOrigin.y, 20);
}

TEST(SelectViewport, ClipsToTheScreenOrCoversItWithClipOff) {
  TestMode mode(640, 480, 8);
  SelectViewport(-5, -5, 700, 500, 1);
  EXPECT_EQ(ResultCode, 0);
  EXPECT_EQ(ClipWindow.left, 0);
  EXPECT_EQ(ClipWindow.top, 0);
  EXPECT_EQ(ClipWindow.right, 639);
  EXPECT_EQ(ClipWindow.bottom, 479);
  // Only the window is cut to the screen. The origin keeps the corner as given, so viewport point
  // (5, 5) is screen point (0, 0).
  EXPECT_EQ(ViewportOrigin.x, -5);
  EXPECT_EQ(ViewportOrigin.y, -5);
  SelectViewport(100, 50, 200, 80, 1);
  EXPECT_EQ(ClipWindow.left, 100);
  EXPECT_EQ(ClipWindow.bottom, 80);
  SelectViewport(100, 50, 200, 80, 0);
  EXPECT_EQ(ClipWindow.left, 0);
  EXPECT_EQ(ClipWindow.right, 639);
  // With clipping off the window grows to the screen, but the origin still moves to the corner
  // asked for.
  EXPECT_EQ(ViewportOrigin.x, 100);
}

TEST(RecordModeFields, DepthGivesBytesAndLargestColour) {
  struct Depth {
    uint16_t bits;
    int32_t bytes;
    uint32_t maxColour;
  };
  for (const Depth& d : {Depth{8, 1, 255}, Depth{15, 2, 0x7FFF}, Depth{16, 2, 0xFFFF},
                         Depth{24, 3, 0xFFFFFF}, Depth{32, 4, 0xFFFFFF}}) {
    // Pitch has to be set before the call. A row of 656 pixels instead of 640 shows that PageBytes
    // follows the pitch: at 8 bits it is 480 x 656 = 314880, not 307200.
    Pitch = 656 * d.bytes;
    RecordModeFields(640, 480, d.bits);
    EXPECT_EQ(BytesPerPixel, d.bytes) << d.bits;
    EXPECT_EQ(MaxColour, d.maxColour) << d.bits;
    EXPECT_EQ(PageBytes, 480 * Pitch);
  }
  RecordModeFields(640, 480, 4);  // no largest colour: the last one stays
  EXPECT_EQ(MaxColour, 0xFFFFFFu);
  EXPECT_EQ(BytesPerPixel, 0);
  Pitch = 0;
  MaxColour = 0;
  ScreenWidth = ScreenHeight = PageBytes = 0;
  BitsPerPixel = 0;
  BytesPerPixel = 0;
}

TEST(SelectColours, StoreWithoutTouchingTheResult) {
  // A value other than 0 goes in first, so that a setter which cleared the result would be
  // noticed.
  ResultCode = 5;
  SelectDrawColour(0x12345678);
  SelectFillColour(0x9ABCDEF0);
  SelectBackgroundColour(0x0F0F0F0F);
  EXPECT_EQ(ResultCode, 5);
  EXPECT_EQ(QueryResult(), 5);
  EXPECT_EQ(DrawColour, 0x12345678u);
  EXPECT_EQ(FillColour, 0x9ABCDEF0u);
  EXPECT_EQ(BackgroundColour, 0x0F0F0F0Fu);
  DrawColour = 15;
  FillColour = 0;
  BackgroundColour = 0;
  ResultCode = 0;
}

}  // namespace
}  // namespace karn::testing

#include "lib/graph/seed_fill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/pixel_routines.h"
#include "tests/graph/test_mode.h"

namespace karn::testing {
namespace {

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
          const bool outline = (x == 2 || x == 11) && y >= 3 && y <= 9
                                   ? true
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
      [](int32_t x, int32_t y) -> uint32_t {
        return x >= 3 && x <= 8 && y >= 2 && y <= 6 ? 0x7777 : 0;
      },
      "window");
}

TEST(FillRegion, StartingOutsideTheWindowFillsNothing) {
  TestMode mode(12, 10, 8);
  SelectViewport(3, 2, 8, 6, 1);
  SelectFillColour(9);
  FillRegion(-1, 0);
  FillRegion(0, 5);
  EXPECT_TRUE(PixelsNotOf(mode, 0, 0).empty());
}

TEST(FillRegion, StoresPlainColourWhateverTheWriteOp) {
  TestMode mode(6, 4, 8);
  mode.FillPage(0, 0x0F);
  SelectWriteOp(Xor);
  SelectFillColour(0xF1);
  FillRegion(2, 2);
  ExpectPixels(
      mode, 0, [](int32_t, int32_t) { return 0xF1u; }, "plain fill");
}

TEST(FillRegion, AWholePageInOneFill) {
  TestMode mode(640, 480, 8);
  SelectFillColour(12);
  FillRegion(320, 240);
  ExpectPixels(
      mode, 0, [](int32_t, int32_t) { return 12u; }, "whole page");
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

// The calls a fill makes through the table, recorded on their way to the real members.
struct Call {
  int32_t a, b, c;  // a read: x, y; a span fill: x1, x2, y
  bool operator==(const Call&) const = default;
};
std::vector<Call> Reads;
std::vector<Call> Spans;
decltype(PixelRoutines::pixelRead) RealRead;
decltype(PixelRoutines::spanFill) RealSpanFill;

void InstallRecorders() {
  Reads.clear();
  Spans.clear();
  RealRead = PixelRoutineTable.pixelRead;
  RealSpanFill = PixelRoutineTable.spanFill;
  PixelRoutineTable.pixelRead = [](int32_t x, int32_t y) {
    Reads.push_back(Call{x, y, 0});
    return RealRead(x, y);
  };
  PixelRoutineTable.spanFill = [](int32_t x1, int32_t x2, int32_t y) {
    Spans.push_back(Call{x1, x2, y});
    RealSpanFill(x1, x2, y);
  };
}

// The recursive fill on a copy of the page's colours, in absolute coordinates, with the calls
// it makes. As the definition states it, the recursive step reads its pixel again first, and
// a search goes on through the span it has just entered. As the fill is built, the pixel
// that starts a span is read once more after the span is filled (to see that filling changed
// it), not before; a search goes on after the span it entered; and the part of the row a span
// was entered from that its parent filled is not searched again.
struct ModelCalls {
  std::vector<Call> reads;
  std::vector<Call> spans;
};

ModelCalls ModelFill(TestMode& mode, int32_t x, int32_t y, bool asBuilt) {
  const ClipRectangle w = ClipWindow;
  const int32_t ax = x + ViewportOrigin.x, ay = y + ViewportOrigin.y;
  std::vector<uint32_t> page;
  for (int32_t py = 0; py < mode.height(); ++py) {
    for (int32_t px = 0; px < mode.width(); ++px) page.push_back(mode.Pixel(0, px, py));
  }
  ModelCalls calls;
  auto read = [&](int32_t px, int32_t py) {
    calls.reads.push_back(Call{px, py, 0});
    return page[static_cast<size_t>(py) * mode.width() + px];
  };
  const uint32_t seed = read(ax, ay);
  const uint32_t fill = mode.Stored(FillColour);
  if (fill == seed) return calls;
  // Returns the right end of the span filled.
  std::function<int32_t(int32_t, int32_t, int32_t, int32_t, int32_t)> fillFrom =
      [&](int32_t fx, int32_t fy, int32_t parentRow, int32_t parentXl, int32_t parentXr) {
        if (!asBuilt && read(fx, fy) != seed) return fx;
        int32_t xl = fx, xr = fx;
        while (xl - 1 >= w.left && read(xl - 1, fy) == seed) --xl;
        while (xr + 1 <= w.right && read(xr + 1, fy) == seed) ++xr;
        calls.spans.push_back(Call{xl, xr, fy});
        for (int32_t i = xl; i <= xr; ++i) page[static_cast<size_t>(fy) * mode.width() + i] = fill;
        if (asBuilt) read(fx, fy);
        for (int32_t row : {fy + 1, fy - 1}) {
          if (row < w.top || row > w.bottom) continue;
          for (int32_t i = xl; i <= xr; ++i) {
            if (asBuilt && row == parentRow && i >= parentXl && i <= parentXr) continue;
            if (read(i, row) != seed) continue;
            const int32_t end = fillFrom(i, row, fy, xl, xr);
            if (asBuilt) i = end;
          }
        }
        return xr;
      };
  fillFrom(ax, ay, ay, ax, ax);
  return calls;
}

// Fills from (x, y) and compares what went through the table with both models: the spans of
// the definition, the reads of the fill as built. Returns the number of reads.
size_t ExpectCallsOfTheModel(TestMode& mode, int32_t x, int32_t y, const std::string& what) {
  const ModelCalls definition = ModelFill(mode, x, y, false);
  const ModelCalls asBuilt = ModelFill(mode, x, y, true);
  InstallRecorders();
  FillRegion(x, y);
  PixelRoutineTable.pixelRead = RealRead;
  PixelRoutineTable.spanFill = RealSpanFill;
  EXPECT_EQ(asBuilt.spans, definition.spans) << what;
  EXPECT_TRUE(Spans == definition.spans) << what << ": spans differ from the definition's";
  EXPECT_TRUE(Reads == asBuilt.reads)
      << what << ": " << Reads.size() << " reads, the model makes " << asBuilt.reads.size();
  return Reads.size();
}

TEST(FillRegion, EntersTheDefinitionsSpansInItsOrderWithoutRereadingTheParentSpan) {
  std::mt19937 random(5);
  for (uint16_t bits : {8, 24}) {
    for (int round = 0; round < 40; ++round) {
      TestMode mode(23, 17, bits);
      // Two colours, mostly the first: regions of many spans, branching up and down.
      const uint32_t colours[2] = {mode.Stored(random()), mode.Stored(random())};
      for (int32_t y = 0; y < 17; ++y) {
        for (int32_t x = 0; x < 23; ++x) mode.SetPixel(0, x, y, colours[random() % 100 < 30]);
      }
      if (round % 2 == 1) SelectViewport(2, 3, 19, 14, 1);
      SelectFillColour(random());
      ExpectCallsOfTheModel(mode, static_cast<int32_t>(random() % 12),
                            static_cast<int32_t>(random() % 9),
                            std::to_string(bits) + " bits, round " + std::to_string(round));
    }
  }
}

TEST(FillRegion, ReadsAnOpenAreaAboutOncePerPixel) {
  // The paint demo's drawing area above its colour band, filled from the middle.
  TestMode mode(640, 480, 8);
  for (int32_t y = 459; y < 480; ++y) {
    for (int32_t x = 0; x < 640; ++x) mode.SetPixel(0, x, y, 9);
  }
  SelectFillColour(2);
  const size_t reads = ExpectCallsOfTheModel(mode, 320, 200, "drawing area");
  // Each pixel once, the first pixel of each of the 459 spans once more, and the band's top
  // row once, from the lowest span.
  EXPECT_EQ(reads, 640u * 459 + 459 + 640);
}

// With the depth's own reader in the slot the fill reads the page itself (eight pixels a
// load at one byte per pixel); it must fill what it fills reading through the slot. Widths
// around multiples of eight, windows that cut rows between whole words, every depth.
TEST(FillRegion, ReadingThePageFillsWhatReadingThroughTheSlotFills) {
  std::mt19937 random(11);
  for (uint16_t bits : {8, 16, 24, 32}) {
    for (int32_t width : {5, 8, 9, 16, 17, 31, 64, 70}) {
      for (int round = 0; round < 12; ++round) {
        TestMode mode(width, 13, bits, static_cast<int32_t>(random() % 8));
        const uint32_t colours[2] = {mode.Stored(random()), mode.Stored(random())};
        const int percent = round % 3 == 0 ? 5 : 30;  // wide open rows, or many short spans
        for (int32_t y = 0; y < 13; ++y) {
          for (int32_t x = 0; x < width; ++x) {
            mode.SetPixel(0, x, y, colours[static_cast<int>(random() % 100) < percent]);
          }
        }
        if (round % 2 == 1) {
          const int32_t left = static_cast<int32_t>(random() % (width / 2 + 1));
          SelectViewport(left, 1, width - 1 - static_cast<int32_t>(random() % (width / 3 + 1)), 11,
                         1);
        }
        SelectFillColour(random());
        const auto x = static_cast<int32_t>(random() % width);
        const auto y = static_cast<int32_t>(random() % 13);
        const std::vector<uint8_t> before = mode.Snapshot();
        InstallRecorders();
        FillRegion(x, y);
        PixelRoutineTable.pixelRead = RealRead;
        PixelRoutineTable.spanFill = RealSpanFill;
        const std::vector<uint8_t> throughTheSlot = mode.Snapshot();
        std::memcpy(mode.Page(0), before.data() + kGuardBytes,
                    static_cast<size_t>(mode.pitch()) * 13);
        FillRegion(x, y);
        ASSERT_EQ(mode.Snapshot(), throughTheSlot)
            << bits << " bits, width " << width << ", round " << round;
        ASSERT_TRUE(mode.GuardsIntact());
      }
    }
  }
}

}  // namespace
}  // namespace karn::testing

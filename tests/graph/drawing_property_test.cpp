// Random rows, blocks, images, lines and fills in every depth and write operation, on pages
// with guard bytes around them and padding after every row: nothing outside ClipWindow is
// ever written, nothing outside the page is touched, and rows, blocks, images and fills give
// exactly the pixels a plain model of them gives.

#include <fenv.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/pixel_transfers.h"
#include "lib/graph/seed_fill.h"
#include "tests/graph/test_mode.h"

namespace karn::testing {
namespace {

constexpr int32_t kWidth = 23;
constexpr int32_t kHeight = 17;

struct Case {
  uint16_t bits;
  WriteOp op;
  bool keyed;
};

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (uint16_t bits : {8, 15, 16, 24, 32}) {
    for (WriteOp op : {Copy, Xor, Or, And}) {
      for (bool keyed : {false, true}) cases.push_back(Case{bits, op, keyed});
    }
  }
  return cases;
}

// 16bitsXorKeyed: the case in the test's name and in its failure messages.
std::string CaseLabel(const Case& c) {
  static const char* ops[] = {"Copy", "Xor", "Or", "And"};
  return std::to_string(c.bits) + "bits" + ops[c.op] + (c.keyed ? "Keyed" : "");
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return CaseLabel(info.param);
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << CaseLabel(c);
}

uint8_t Combine(WriteOp op, uint8_t page, uint8_t source) {
  switch (op) {
    case Copy:
      return source;
    case Xor:
      return page ^ source;
    case Or:
      return page | source;
    case And:
      return page & source;
  }
  return 0;
}

class DrawingProperty : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);  // as the run-time sets the unit
  }
  void TearDown() override { fedisableexcept(FE_ALL_EXCEPT); }

  int32_t Between(int32_t low, int32_t high) {
    return std::uniform_int_distribution<int32_t>(low, high)(random_);
  }
  bool Chance(int percent) { return Between(1, 100) <= percent; }

  // Mostly near the page, sometimes far away or at the ends of the 32-bit range.
  int32_t LineCoordinate() {
    if (!Chance(12)) return Between(-30, 50);
    const int32_t far[] = {INT32_MIN, INT32_MAX, -1000000000, 1000000000, -70000, 70000};
    return far[Between(0, 5)];
  }

  uint32_t Colour() {
    const uint32_t palette[] = {0, 0xFFFFFFFF, 0x00123456, 0x7F00FF00, 0x00AA55AA, key_};
    return palette[Between(0, 5)];
  }

  void RandomViewport() {
    switch (Between(0, 2)) {
      case 0:
        SelectViewport(0, 0, kWidth - 1, kHeight - 1, 0);
        break;
      case 1: {
        const int32_t x1 = Between(-8, kWidth + 3), y1 = Between(-8, kHeight + 3);
        SelectViewport(x1, y1, x1 + Between(1, 30), y1 + Between(1, 30), 1);
        break;
      }
      default: {
        const int32_t x1 = Between(-20, 40), y1 = Between(-20, 40);
        SelectViewport(x1, y1, x1 + 5, y1 + 5, 0);
        break;
      }
    }
  }

  bool InsideWindow(int64_t ax, int64_t ay) const {
    return ax >= ClipWindow.left && ax <= ClipWindow.right && ay >= ClipWindow.top &&
           ay <= ClipWindow.bottom;
  }

  // The model of one clipped span of source pixels written at viewport (x1.., y).
  void ModelRow(std::vector<uint8_t>& page, int32_t x1, int32_t x2, int32_t y,
                const uint8_t* source) const {
    const int b = BytesPerPixel;
    for (int64_t x = x1; x <= x2; ++x) {
      const int64_t ax = x + ViewportOrigin.x, ay = int64_t{y} + ViewportOrigin.y;
      if (!InsideWindow(ax, ay)) continue;
      uint8_t* p = page.data() + ay * Pitch + ax * b;
      const uint8_t* s = source + (x - x1) * b;
      if (keyed_) {
        uint32_t pixel = 0;
        std::memcpy(&pixel, s, b);
        const uint32_t key = b == 4 ? KeyColour : KeyColour & ((1u << (8 * b)) - 1);
        if (pixel != key) std::memcpy(p, s, b);
      } else {
        for (int i = 0; i < b; ++i) p[i] = Combine(op_, p[i], s[i]);
      }
    }
  }

  // The seed fill as the recursive definition states it, on a copy of the page.
  void ModelFill(std::vector<uint8_t>& page, int32_t x, int32_t y) const {
    const int b = BytesPerPixel;
    auto read = [&](int32_t vx, int32_t vy) {
      uint32_t v = 0;
      std::memcpy(&v,
                  page.data() + (int64_t{vy} + ViewportOrigin.y) * Pitch +
                      (int64_t{vx} + ViewportOrigin.x) * b,
                  b);
      return v;
    };
    const int64_t left = int64_t{ClipWindow.left} - ViewportOrigin.x;
    const int64_t right = int64_t{ClipWindow.right} - ViewportOrigin.x;
    const int64_t top = int64_t{ClipWindow.top} - ViewportOrigin.y;
    const int64_t bottom = int64_t{ClipWindow.bottom} - ViewportOrigin.y;
    if (!InsideWindow(int64_t{x} + ViewportOrigin.x, int64_t{y} + ViewportOrigin.y)) return;
    const uint32_t seed = read(x, y);
    const uint32_t fill = b == 4 ? FillColour : FillColour & ((1u << (8 * b)) - 1);
    if (fill == seed) return;
    std::function<void(int32_t, int32_t)> fillFrom = [&](int32_t fx, int32_t fy) {
      if (read(fx, fy) != seed) return;
      int32_t xl = fx, xr = fx;
      while (xl - 1 >= left && read(xl - 1, fy) == seed) --xl;
      while (xr + 1 <= right && read(xr + 1, fy) == seed) ++xr;
      for (int32_t i = xl; i <= xr; ++i) {
        std::memcpy(page.data() + (int64_t{fy} + ViewportOrigin.y) * Pitch +
                        (int64_t{i} + ViewportOrigin.x) * b,
                    &fill, b);
      }
      if (fy < bottom) {
        for (int32_t i = xl; i <= xr; ++i) {
          if (read(i, fy + 1) == seed) fillFrom(i, fy + 1);
        }
      }
      if (fy > top) {
        for (int32_t i = xl; i <= xr; ++i) {
          if (read(i, fy - 1) == seed) fillFrom(i, fy - 1);
        }
      }
    };
    fillFrom(x, y);
  }

  std::mt19937 random_{12345};
  WriteOp op_ = Copy;
  bool keyed_ = false;
  uint32_t key_ = 0;
};

INSTANTIATE_TEST_SUITE_P(EveryDepthAndOp, DrawingProperty, ::testing::ValuesIn(AllCases()),
                         CaseName);

TEST_P(DrawingProperty, NothingOutsideTheClipWindowChanges) {
  const Case c = GetParam();
  random_.seed(c.bits * 100 + c.op * 10 + c.keyed);
  // Pages without row padding, so that blocks of whole rows are one stretch of memory, for
  // half of the operations.
  TestMode mode(kWidth, kHeight, c.bits, c.op == Copy || c.op == Or ? 0 : Between(1, 9));
  const size_t pageBytes = static_cast<size_t>(mode.pitch()) * kHeight;
  op_ = c.op;
  keyed_ = c.keyed;

  for (int iteration = 0; iteration < 250; ++iteration) {
    mode.Randomise(random_());
    if (Chance(50)) {
      // Two colours, mostly the first, so that a fill finds a region of many spans.
      const uint32_t colours[2] = {static_cast<uint32_t>(random_()),
                                   static_cast<uint32_t>(random_())};
      for (int page = 0; page < 2; ++page) {
        for (int32_t y = 0; y < kHeight; ++y) {
          for (int32_t x = 0; x < kWidth; ++x) mode.SetPixel(page, x, y, colours[Chance(30)]);
        }
      }
    }
    key_ = mode.Pixel(0, Between(0, kWidth - 1), Between(0, kHeight - 1));
    RandomViewport();
    const int page = Between(0, 1);
    SelectActivePage(page);
    SelectWriteOp(c.op);
    if (c.keyed) SelectSpanKeying(1, key_);
    SelectDrawColour(Colour());
    SelectFillColour(Colour());
    SelectLineStyle(static_cast<uint16_t>(Between(0, 4)), static_cast<uint16_t>(random_()),
                    Chance(50) ? 1 : 3);

    std::vector<uint8_t> before = mode.Snapshot();
    std::vector<uint8_t> model(mode.Page(page), mode.Page(page) + pageBytes);
    const int b = mode.bytesPerPixel();
    const int kind = Between(0, 7);
    std::string what = "operation " + std::to_string(kind);
    bool modelled = true;
    bool reads = false;
    std::vector<uint8_t> buffer;
    int32_t x1 = Between(-30, 50), y1 = Between(-30, 50);
    int32_t x2 = x1 + Between(0, 40), y2 = y1 + Between(0, 25);
    if (Chance(25)) {
      // Rows of exactly 16 bytes (the pointer's), or whole rows of the page.
      if (Chance(50)) {
        x2 = x1 + 16 / b - 1;
      } else {
        SelectViewport(0, 0, kWidth - 1, kHeight - 1, 0);
        x1 = 0;
        x2 = kWidth - 1;
      }
    }
    // Source pixels: page-like bytes with the key colour's pixels among them.
    auto fillSource = [&](size_t pixels) {
      buffer.resize(kImageHeaderBytes + pixels * b);
      for (size_t i = 0; i < pixels; ++i) {
        const uint32_t v = Chance(30) ? key_ : static_cast<uint32_t>(random_());
        std::memcpy(&buffer[kImageHeaderBytes + i * b], &v, b);
      }
    };
    const size_t rectanglePixels = size_t(x2 - x1 + 1) * size_t(y2 - y1 + 1);
    switch (kind) {
      case 0:  // DrawRow
        fillSource(x2 - x1 + 1);
        DrawRow(x1, x2, y1, &buffer[kImageHeaderBytes]);
        ModelRow(model, x1, x2, y1, &buffer[kImageHeaderBytes]);
        break;
      case 1:  // DrawBlock
        fillSource(rectanglePixels);
        DrawBlock(x1, y1, x2, y2, &buffer[kImageHeaderBytes]);
        for (int32_t y = y1; y <= y2; ++y) {
          ModelRow(model, x1, x2, y,
                   &buffer[kImageHeaderBytes + size_t(y - y1) * (x2 - x1 + 1) * b]);
        }
        break;
      case 2: {  // DrawImage, sometimes with a negative size field
        const int16_t w1 = static_cast<int16_t>(Chance(10) ? -Between(1, 5) : x2 - x1);
        const int16_t h1 = static_cast<int16_t>(y2 - y1);
        fillSource(rectanglePixels);
        std::memcpy(&buffer[0], &w1, 2);
        std::memcpy(&buffer[2], &h1, 2);
        DrawImage(x1, y1, buffer.data());
        if (w1 >= 0) {
          for (int32_t y = y1; y <= y2; ++y) {
            ModelRow(model, x1, x2, y, &buffer[kImageHeaderBytes + size_t(y - y1) * (w1 + 1) * b]);
          }
        }
        break;
      }
      case 3:    // CaptureRow
      case 4:    // CaptureBlock
      case 5: {  // CaptureImage
        reads = true;
        const int32_t rowEnd = kind == 3 ? y1 : y2;
        buffer.assign(kImageHeaderBytes + size_t(x2 - x1 + 1) * (rowEnd - y1 + 1) * b, 0xCC);
        if (kind == 3) CaptureRow(x1, x2, y1, &buffer[kImageHeaderBytes]);
        if (kind == 4) CaptureBlock(x1, y1, x2, y2, &buffer[kImageHeaderBytes]);
        if (kind == 5) CaptureImage(x1, y1, x2, y2, buffer.data());
        for (int32_t y = y1; y <= rowEnd; ++y) {
          for (int32_t x = x1; x <= x2; ++x) {
            const int64_t ax = int64_t{x} + ViewportOrigin.x, ay = int64_t{y} + ViewportOrigin.y;
            const uint8_t* got =
                &buffer[kImageHeaderBytes + (size_t(y - y1) * (x2 - x1 + 1) + (x - x1)) * b];
            for (int i = 0; i < b; ++i) {
              const uint8_t want =
                  InsideWindow(ax, ay) ? mode.Page(page)[ay * mode.pitch() + ax * b + i] : 0xCC;
              ASSERT_EQ(got[i], want) << what << " at " << x << "," << y;
            }
          }
        }
        break;
      }
      case 6:  // DrawLine
        modelled = false;
        DrawLine(LineCoordinate(), LineCoordinate(), LineCoordinate(), LineCoordinate());
        break;
      default:  // FillRegion
        x1 = Between(-10, kWidth + 10);
        y1 = Between(-10, kHeight + 10);
        ModelFill(model, x1, y1);
        FillRegion(x1, y1);
        break;
    }

    ASSERT_TRUE(mode.GuardsIntact()) << what << " at iteration " << iteration;
    if (reads) {
      ASSERT_EQ(mode.Snapshot(), before) << what << " changed the page";
      continue;
    }
    ASSERT_EQ(mode.ChangeOutside(before, page, ClipWindow.left, ClipWindow.top, ClipWindow.right,
                                 ClipWindow.bottom),
              "")
        << what << " at iteration " << iteration;
    if (modelled) {
      ASSERT_TRUE(std::equal(model.begin(), model.end(), mode.Page(page)))
          << what << " differs from its model at iteration " << iteration;
    }
  }
}

}  // namespace
}  // namespace karn::testing

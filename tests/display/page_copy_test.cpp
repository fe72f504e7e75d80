// The page copy of the hosts paced by their viewer: what it copies and the one rectangle that
// gathers what changed while nothing was sent.

#include "device/display/page_copy.h"

#include <gtest/gtest.h>

#include <vector>

namespace device {
namespace {

constexpr uint32_t kWidth = 8;
constexpr uint32_t kHeight = 6;
// Four padding bytes end each row, so pixel (x, y) sits at y * 12 + x in the page but at y * 8 + x
// in the copy.
constexpr int32_t kPitch = 12;  // the page's rows are padded

// The view points into this object's memory and palette, so the Page must outlive it. `bits`
// changes only the stated depth; the buffer stays one byte per pixel.
struct Page {
  std::vector<uint8_t> memory = std::vector<uint8_t>(kPitch * kHeight, 0);
  PaletteColour palette[256] = {};
  PageView View(uint32_t bits = 8) {
    return PageView{memory.data(), kPitch, kWidth, kHeight, bits, 0, 0, 0, palette};
  }
};

bool SameRect(const PageRect& a, const PageRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(PageCopy, GathersWhatChangedUntilItIsSent) {
  PageCopy copy;
  copy.SetMode(kWidth, kHeight);
  EXPECT_TRUE(copy.Unsent());
  EXPECT_TRUE(SameRect(copy.UnsentRect(), PageRect{0, 0, kWidth, kHeight}));
  EXPECT_TRUE(copy.PaletteChanged());
  // A new mode starts wholly unsent; without this the gathered rectangle would stay the full 8 x
  // 6.
  copy.MarkSent();
  copy.MarkPaletteSent();

  Page page;
  // The values 0 to 71 are all different, so a byte taken from the wrong offset shows.
  for (size_t i = 0; i < page.memory.size(); ++i) page.memory[i] = static_cast<uint8_t>(i);
  ASSERT_TRUE(copy.Take(page.View(), PageRect{1, 1, 2, 1}));
  ASSERT_TRUE(copy.Take(page.View(), PageRect{5, 3, 1, 2}));
  // Columns 1-2 and 5 span 1 to 5, rows 1 and 3-4 span 1 to 4: hence 5 wide, 4 high.
  EXPECT_TRUE(SameRect(copy.UnsentRect(), PageRect{1, 1, 5, 4}));
  EXPECT_FALSE(copy.PaletteChanged());
  // Only what the presenter said changed is copied.
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const bool taken = (y == 1 && (x == 1 || x == 2)) || (x == 5 && (y == 3 || y == 4));
      EXPECT_EQ(copy.Pixels()[y * kWidth + x], taken ? page.memory[y * kPitch + x] : 0)
          << x << ", " << y;
    }
  }
  copy.MarkSent();
  ASSERT_TRUE(copy.Take(page.View(), PageRect{7, 5, 1, 1}));
  EXPECT_TRUE(SameRect(copy.UnsentRect(), PageRect{7, 5, 1, 1}));

  page.palette[3] = {1, 2, 3};
  ASSERT_TRUE(copy.Take(page.View(), PageRect{0, 0, 1, 1}));
  EXPECT_TRUE(copy.PaletteChanged());
  EXPECT_EQ(copy.Palette()[3].blue, 3);
}

TEST(PageCopy, TakesOnlyAPageOfTheModesShapeAtEightBits) {
  PageCopy copy;
  copy.SetMode(kWidth, kHeight);
  // Cleared first, so that the later Unsent() check proves the refused takes gathered nothing.
  copy.MarkSent();
  Page page;
  EXPECT_FALSE(copy.Take(page.View(16), PageRect{0, 0, 1, 1}));
  EXPECT_FALSE(copy.Take(page.View(), PageRect{0, 0, 0, 1}));
  PageCopy smaller;
  smaller.SetMode(kWidth - 1, kHeight);
  EXPECT_FALSE(smaller.Take(page.View(), PageRect{0, 0, 1, 1}));
  EXPECT_FALSE(copy.Unsent());
  PageCopy none;
  none.SetMode(0, 0);
  EXPECT_FALSE(none.Unsent());  // no mode: nothing to send
}

}  // namespace
}  // namespace device

/*
 * Lays out two pages and three guard zones in one vector and points the global graphics state at
 * them, so that drawing code runs on ordinary memory. The constructor sets the mode fields,
 * routines, colours and drawing defaults in that order, and the destructor puts the globals back
 * to a state without a mode. Because that state is shared, only one TestMode can be live at a
 * time. Tests then read single pixels, or copy the whole buffer with Snapshot, on which the guard
 * and change checks are built.
 */
#include "tests/graph/test_mode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "lib/graph/colours.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/mode_fields.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/routine_installation.h"
#include "lib/graph/text_settings.h"
#include "platform/win32/ddraw_display.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KARN_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define KARN_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
// Without the sanitizer the arguments are only evaluated, and a write into a guard shows up just
// by its changed bytes.
#define KARN_POISON(address, size) ((void)(address), (void)(size))
#define KARN_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace karn::testing {

// Adding 1 before dividing makes 15 bits take 2 bytes, while 8, 16, 24 and 32 still give 1, 2, 3
// and 4.
TestMode::TestMode(int32_t width, int32_t height, uint16_t bitsPerPixel, int32_t paddingBytes)
    : width_(width), height_(height), bytesPerPixel_((bitsPerPixel + 1) / 8) {
  pitch_ = width * bytesPerPixel_ + paddingBytes;
  pageBytes_ = static_cast<size_t>(pitch_) * height;
  // The globals set below point into this vector, so it must never be resized afterwards. For 8 x
  // 8 pixels at 8 bits with 6 padding bytes, the pitch is 14, a page 112 bytes and the buffer 192
  // + 224 = 416.
  buffer_.assign(3 * kGuardBytes + 2 * pageBytes_, kGuardByte);
  std::memset(Page(0), 0, pageBytes_);
  std::memset(Page(1), 0, pageBytes_);
  // Must follow the assign, which writes the guard bytes itself.
  Poison(true);

  Pitch = pitch_;
  RecordModeFields(width, height, bitsPerPixel);
  FrontPageAddress = Page(0);
  BackPageAddress = Page(1);
  ActivePageAddress = FrontPageAddress;
  ActivePage = 0;
  ModeWasSet = true;
  InstallPixelRoutines(BytesPerPixel);
  const win32::ColourMasks masks = win32::MasksForDepth(bitsPerPixel);
  DerivePixelFormatFields(masks.red, masks.green, masks.blue);
  // The colour selections below read StandardColours, so the table has to be built first.
  BuildStandardColours();
  // What SelectViewport(0, 0, width - 1, height - 1, off) gives; it refuses pages one pixel
  // wide or high.
  ViewportOrigin = {0, 0};
  ClipWindow = {0, 0, width - 1, height - 1};
  SelectLineStyle(0, 0xFFFF, 1);
  SelectDrawColour(StandardColours[15]);
  SelectFillColour(StandardColours[0]);
  SelectBackgroundColour(StandardColours[0]);
  SelectSpanKeying(0, StandardColours[0]);
  SelectFont(2, 0);
  SelectTextAlignment(0, 2);
  // Cleared last, so a test starts from 0 whatever the setup calls left behind.
  ResultCode = 0;
}

TestMode::~TestMode() {
  ResetToNoMode();
  FrontPageAddress = BackPageAddress = ActivePageAddress = nullptr;
  ScreenWidth = ScreenHeight = PageBytes = 0;
  MaxColour = 0;
  ActivePage = 0;
  ViewportOrigin = {0, 0};
  ClipWindow = {0, 0, 0, 0};
  BackgroundColour = 0;
  DrawColour = 15;
  FillColour = 0;
  KeyColour = 0;
  LinePattern = 0xFFFFFFFF;
  LineThickness = 0;
  ResultCode = 0;
  // The vector is freed once this body ends, so the poison is lifted while the addresses are still
  // valid.
  Poison(false);
}

void TestMode::Poison(bool on) {
  uint8_t* guards[3] = {buffer_.data(), buffer_.data() + kGuardBytes + pageBytes_,
                        buffer_.data() + 2 * kGuardBytes + 2 * pageBytes_};
  for (uint8_t* g : guards) {
    if (on) {
      KARN_POISON(g, kGuardBytes);
    } else {
      KARN_UNPOISON(g, kGuardBytes);
    }
  }
}

// Takes page 0 or 1 without a range check. With 112-byte pages they start at 64 and 240.
uint8_t* TestMode::Page(int page) {
  return buffer_.data() + kGuardBytes + static_cast<size_t>(page) * (pageBytes_ + kGuardBytes);
}

uint8_t* TestMode::PixelAddress(int page, int32_t x, int32_t y) {
  return Page(page) + static_cast<size_t>(y) * pitch_ + static_cast<size_t>(x) * bytesPerPixel_;
}

uint32_t TestMode::Pixel(int page, int32_t x, int32_t y) {
  // Shallower pixels fill only the low bytes, so the rest must start at zero. Copying bytes also
  // allows for rows whose padding leaves pixels unaligned.
  uint32_t value = 0;
  std::memcpy(&value, PixelAddress(page, x, y), bytesPerPixel_);
  return value;
}

void TestMode::SetPixel(int page, int32_t x, int32_t y, uint32_t colour) {
  std::memcpy(PixelAddress(page, x, y), &colour, bytesPerPixel_);
}

void TestMode::FillPage(int page, uint32_t colour) {
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x) SetPixel(page, x, y, colour);
  }
}

void TestMode::Randomise(uint32_t seed) {
  // One generator runs on through both pages, so their contents differ, yet a given seed repeats
  // the same bytes on every run.
  std::mt19937 random(seed);
  for (int page = 0; page < 2; ++page) {
    uint8_t* p = Page(page);
    for (size_t i = 0; i < pageBytes_; ++i) p[i] = static_cast<uint8_t>(random());
  }
}

std::vector<uint8_t> TestMode::Snapshot() {
  // The copy reads the guards too, which the sanitizer would report while they are poisoned.
  Poison(false);
  std::vector<uint8_t> copy = buffer_;
  Poison(true);
  return copy;
}

bool TestMode::GuardsIntact() {
  std::vector<uint8_t> all = Snapshot();
  const size_t starts[3] = {0, kGuardBytes + pageBytes_, 2 * kGuardBytes + 2 * pageBytes_};
  for (size_t start : starts) {
    for (size_t i = 0; i < kGuardBytes; ++i) {
      if (all[start + i] != kGuardByte) return false;
    }
  }
  return true;
}

bool TestMode::InsidePixels(size_t index, int page, int32_t left, int32_t top, int32_t right,
                            int32_t bottom) const {
  // The index counts from the start of the buffer, first guard included.
  const size_t pageStart = kGuardBytes + static_cast<size_t>(page) * (pageBytes_ + kGuardBytes);
  if (index < pageStart || index >= pageStart + pageBytes_) return false;
  const size_t offset = index - pageStart;
  const int32_t y = static_cast<int32_t>(offset / pitch_);
  // With a pitch of 26 and ten 2-byte pixels, offset 79 is row 3, column 1, hence x = 0; columns
  // 20 to 25 are padding.
  const int32_t column = static_cast<int32_t>(offset % pitch_);
  if (column >= width_ * bytesPerPixel_) return false;  // row padding
  const int32_t x = column / bytesPerPixel_;
  return x >= left && x <= right && y >= top && y <= bottom;
}

std::string TestMode::ChangeOutside(const std::vector<uint8_t>& before, int page, int32_t left,
                                    int32_t top, int32_t right, int32_t bottom) {
  std::vector<uint8_t> after = Snapshot();
  for (size_t i = 0; i < after.size(); ++i) {
    // Compares index by index, so `before` must be a snapshot of this same mode.
    if (after[i] == before[i] || InsidePixels(i, page, left, top, right, bottom)) continue;
    // Signed, because a byte in the first guard lies before page 0: index 0 gives -64.
    const long offset = static_cast<long>(i) - kGuardBytes;
    return "byte " + std::to_string(offset) + " from page 0 (pitch " + std::to_string(pitch_) +
           ", page bytes " + std::to_string(pageBytes_) + ") changed from " +
           std::to_string(before[i]) + " to " + std::to_string(after[i]);
  }
  return "";
}

uint32_t TestMode::Stored(uint32_t colour) const {
  // Two bytes keep colour & 0xFFFF. Four bytes are handled apart, since shifting a 32-bit value by
  // 32 is undefined.
  return bytesPerPixel_ >= 4 ? colour : colour & ((1u << (8 * bytesPerPixel_)) - 1);
}

void ExpectPixels(TestMode& mode, int page,
                  const std::function<uint32_t(int32_t, int32_t)>& expected,
                  const std::string& what) {
  int reported = 0;
  for (int32_t y = 0; y < mode.height(); ++y) {
    for (int32_t x = 0; x < mode.width(); ++x) {
      const uint32_t want = mode.Stored(expected(x, y));
      const uint32_t got = mode.Pixel(page, x, y);
      // The counter moves only on a mismatch, so at most eight are reported, though the scan
      // covers the whole page.
      if (got != want && reported++ < 8) {
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is 0x" << std::hex << got
                      << ", expected 0x" << want;
      }
    }
  }
}

std::vector<std::string> PixelsNotOf(TestMode& mode, int page, uint32_t background) {
  std::vector<std::string> points;
  for (int32_t y = 0; y < mode.height(); ++y) {
    for (int32_t x = 0; x < mode.width(); ++x) {
      // The background is cut to the depth as well; otherwise a colour with higher bits set would
      // match no pixel.
      if (mode.Pixel(page, x, y) != mode.Stored(background)) {
        points.push_back(std::to_string(x) + "," + std::to_string(y));
      }
    }
  }
  return points;
}

}  // namespace karn::testing

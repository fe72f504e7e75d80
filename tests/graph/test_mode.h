#pragma once
// A display mode on ordinary memory for the graphics tests: two pages, each row padded past
// its pixels, and guard bytes before, between and after the pages. In the sanitizer build the
// guards are poisoned, so that any access to them is reported.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace karn::testing {

constexpr int kGuardBytes = 64;
constexpr uint8_t kGuardByte = 0xE7;

class TestMode {
 public:
  // Sets the mode fields, installs the routines for the depth and applies the drawing
  // defaults a mode set applies (full-screen viewport, copy, no keying, solid thin lines).
  TestMode(int32_t width, int32_t height, uint16_t bitsPerPixel, int32_t paddingBytes = 6);
  ~TestMode();
  TestMode(const TestMode&) = delete;
  TestMode& operator=(const TestMode&) = delete;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t bytesPerPixel() const { return bytesPerPixel_; }
  int32_t pitch() const { return pitch_; }

  uint8_t* Page(int page);
  uint8_t* PixelAddress(int page, int32_t x, int32_t y);
  uint32_t Pixel(int page, int32_t x, int32_t y);
  void SetPixel(int page, int32_t x, int32_t y, uint32_t colour);
  // Every pixel of a page set to `colour`; the row padding is left alone.
  void FillPage(int page, uint32_t colour);
  // Every byte of both pages (padding included) from the generator.
  void Randomise(uint32_t seed);

  // The whole buffer, guards included.
  std::vector<uint8_t> Snapshot();
  // Offset of a byte of the buffer relative to page 0, for messages.
  bool GuardsIntact();
  // Whether buffer byte `index` belongs to a pixel of page `page` inside the rectangle.
  bool InsidePixels(size_t index, int page, int32_t left, int32_t top, int32_t right,
                    int32_t bottom) const;
  // A description of the first buffer byte that differs from `before` and lies outside the
  // given pixels of the given page; empty when there is none.
  std::string ChangeOutside(const std::vector<uint8_t>& before, int page, int32_t left, int32_t top,
                            int32_t right, int32_t bottom);

  // The colour value a pixel of this depth keeps of `colour`.
  uint32_t Stored(uint32_t colour) const;

 private:
  void Poison(bool on);

  int32_t width_;
  int32_t height_;
  int32_t bytesPerPixel_;
  int32_t pitch_;
  size_t pageBytes_;
  std::vector<uint8_t> buffer_;
};

// Expects every pixel of a page to be `expected(x, y)`; reports the first few that are not.
void ExpectPixels(TestMode& mode, int page,
                  const std::function<uint32_t(int32_t, int32_t)>& expected,
                  const std::string& what);

// Pixels (x, y) whose colour differs from `background`, as "x,y" in row order.
std::vector<std::string> PixelsNotOf(TestMode& mode, int page, uint32_t background);

}  // namespace karn::testing

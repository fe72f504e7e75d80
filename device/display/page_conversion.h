#pragma once
// Page pixels to 32-bit XRGB8888: 8-bit pixels through a 256-entry lookup table built from
// the palette, 15- and 16-bit pixels through a 65536-entry table built from the colour
// masks, 24- and 32-bit pixels by their masks. A component of n bits becomes 8 bits by
// repeating its high bits (31 in 5 bits becomes 255).

#include <cstdint>
#include <vector>

#include "device/display/display.h"

namespace device {

class PageConverter {
 public:
  // Converts the page into `pixels`, `pixelPitch` pixels from one row to the next.
  void Convert(const PageView& page, uint32_t* pixels, int32_t pixelPitch);
  // Converts the pixels of `region` only, each to its place in `pixels` (which holds the
  // whole page).
  void ConvertRegion(const PageView& page, const PageRect& region, uint32_t* pixels,
                     int32_t pixelPitch);

 private:
  void PrepareTables(const PageView& page);

  uint32_t paletteTable_[256] = {};
  PaletteColour tablePalette_[256] = {};
  bool paletteTableValid_ = false;
  std::vector<uint32_t> wordTable_;  // 15 and 16 bits
  uint32_t tableMasks_[3] = {};
};

// One colour component of a pixel: the bits under the mask, widened to 8 bits.
uint8_t ExpandComponent(uint32_t pixel, uint32_t mask);

}  // namespace device

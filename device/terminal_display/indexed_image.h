#pragma once
// What the terminal encoders read: a rectangle of an 8-bit page shown through its palette,
// perhaps scaled down by a whole factor (each output pixel is the top-left source pixel of
// its step x step square).

#include <cstddef>
#include <cstdint>

#include "device/display/display.h"

namespace device {

struct IndexedImage {
  const uint8_t* pixels = nullptr;  // the rectangle's top-left source pixel
  int32_t pitch = 0;                // bytes from one source row to the next
  uint32_t width = 0;               // in output pixels
  uint32_t height = 0;
  uint32_t step = 1;                       // source pixels per output pixel, across and down
  const PaletteColour* palette = nullptr;  // 256 entries

  const uint8_t* Row(uint32_t y) const { return pixels + static_cast<ptrdiff_t>(y) * step * pitch; }
  uint8_t At(uint32_t x, uint32_t y) const { return Row(y)[static_cast<size_t>(x) * step]; }
};

// The output rectangle `region` (in output pixels) of a whole image.
inline IndexedImage SubImage(const IndexedImage& image, const PageRect& region) {
  IndexedImage part = image;
  part.pixels = image.Row(region.y) + static_cast<size_t>(region.x) * image.step;
  part.width = region.width;
  part.height = region.height;
  return part;
}

}  // namespace device

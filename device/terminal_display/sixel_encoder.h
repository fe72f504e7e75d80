#pragma once
// An indexed image as one sixel image at the cursor.
//
// DCS 0;1;0 q (pixels no colour paints keep what the terminal showed), raster attributes of
// square pixels and the image's size, a colour register for each palette entry the image
// uses (numbered from 0, the colour in the most bands first, so that the commonest colours
// take the shortest numbers; colours in whole percents), then bands
// of six rows: each colour of the band its own pass, run-length encoded, trailing empty
// sixels left out.

#include <string>

#include "device/terminal_display/indexed_image.h"

namespace device {

void AppendSixel(const IndexedImage& image, std::string& out);

// A colour component (0-255) as a sixel percentage, and back.
constexpr uint32_t SixelPercent(uint8_t component) {
  return (component * 100u + 127u) / 255u;
}
constexpr uint8_t SixelComponent(uint32_t percent) {
  return static_cast<uint8_t>((percent * 255u + 50u) / 100u);
}

}  // namespace device

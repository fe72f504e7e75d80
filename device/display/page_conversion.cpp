#include "device/display/page_conversion.h"

#include <bit>
#include <cstring>

namespace device {
namespace {

uint32_t Xrgb(uint8_t red, uint8_t green, uint8_t blue) {
  return 0xFF000000u | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

uint32_t ByMasks(uint32_t pixel, const PageView& page) {
  return Xrgb(ExpandComponent(pixel, page.redMask), ExpandComponent(pixel, page.greenMask),
              ExpandComponent(pixel, page.blueMask));
}

// The common deep formats: three 8-bit components, each moved into its place by a shift.
bool EightBitComponents(const PageView& page, int shifts[3]) {
  const uint32_t masks[3] = {page.redMask, page.greenMask, page.blueMask};
  for (int i = 0; i < 3; ++i) {
    if (std::popcount(masks[i]) != 8) return false;
    shifts[i] = std::countr_zero(masks[i]);
    if ((masks[i] >> shifts[i]) != 0xFF) return false;
  }
  return true;
}

uint32_t ByShifts(uint32_t pixel, const int shifts[3]) {
  return 0xFF000000u | (((pixel >> shifts[0]) & 0xFF) << 16) |
         (((pixel >> shifts[1]) & 0xFF) << 8) | ((pixel >> shifts[2]) & 0xFF);
}

}  // namespace

uint8_t ExpandComponent(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  uint32_t value = (pixel & mask) >> shift;
  if (bits >= 8) return static_cast<uint8_t>(value >> (bits - 8));
  uint32_t wide = 0;
  for (int filled = 0; filled < 8; filled += bits) wide = (wide << bits) | value;
  const int total = ((8 + bits - 1) / bits) * bits;
  return static_cast<uint8_t>(wide >> (total - 8));
}

void PageConverter::PrepareTables(const PageView& page) {
  if (page.bitsPerPixel == 8) {
    static const PaletteColour kBlack[256] = {};
    const PaletteColour* palette = page.palette != nullptr ? page.palette : kBlack;
    if (paletteTableValid_ && std::memcmp(palette, tablePalette_, sizeof tablePalette_) == 0) {
      return;
    }
    std::memcpy(tablePalette_, palette, sizeof tablePalette_);
    for (int i = 0; i < 256; ++i) {
      paletteTable_[i] = Xrgb(palette[i].red, palette[i].green, palette[i].blue);
    }
    paletteTableValid_ = true;
  } else if (page.bitsPerPixel == 15 || page.bitsPerPixel == 16) {
    const uint32_t masks[3] = {page.redMask, page.greenMask, page.blueMask};
    if (!wordTable_.empty() && std::memcmp(masks, tableMasks_, sizeof masks) == 0) return;
    std::memcpy(tableMasks_, masks, sizeof masks);
    wordTable_.resize(65536);
    for (uint32_t word = 0; word < 65536; ++word) wordTable_[word] = ByMasks(word, page);
  }
}

void PageConverter::Convert(const PageView& page, uint32_t* pixels, int32_t pixelPitch) {
  ConvertRegion(page, PageRect{0, 0, page.width, page.height}, pixels, pixelPitch);
}

void PageConverter::ConvertRegion(const PageView& page, const PageRect& region, uint32_t* pixels,
                                  int32_t pixelPitch) {
  PrepareTables(page);
  int shifts[3] = {};
  const bool eightBit = EightBitComponents(page, shifts);
  const uint32_t x1 = region.x;
  const uint32_t x2 = region.x + region.width;
  for (uint32_t y = region.y; y < region.y + region.height; ++y) {
    const uint8_t* source = page.memory + static_cast<size_t>(y) * page.pitch;
    uint32_t* row = pixels + static_cast<size_t>(y) * pixelPitch;
    switch (page.bitsPerPixel) {
      case 8:
        for (uint32_t x = x1; x < x2; ++x) row[x] = paletteTable_[source[x]];
        break;
      case 15:
      case 16:
        for (uint32_t x = x1; x < x2; ++x) {
          row[x] = wordTable_[source[2 * x] | (source[2 * x + 1] << 8)];
        }
        break;
      case 24:
        for (uint32_t x = x1; x < x2; ++x) {
          const uint8_t* p = source + 3 * x;
          const uint32_t value = p[0] | (p[1] << 8) | (uint32_t{p[2]} << 16);
          row[x] = eightBit ? ByShifts(value, shifts) : ByMasks(value, page);
        }
        break;
      case 32:
        for (uint32_t x = x1; x < x2; ++x) {
          uint32_t value;
          std::memcpy(&value, source + 4 * x, 4);
          row[x] = eightBit ? ByShifts(value, shifts) : ByMasks(value, page);
        }
        break;
      default:
        std::memset(row + x1, 0, (x2 - x1) * sizeof(uint32_t));
    }
  }
}

}  // namespace device

/*
 * Turns a surface's channel masks into shift and mask fields, and packs 8-bit red, green and blue
 * into pixel values with them. DerivePixelFormatFields has to run before PackRgb, which yields 0
 * while the fields are still zero. BuildStandardColours depends on those fields and on
 * BytesPerPixel, so both must already describe the current mode.
 */
#include "lib/graph/colours.h"

#include <bit>

#include "lib/graph/graph_state.h"

namespace karn {

PixelFormat PixelFormatFields = {};
uint32_t StandardColours[16] = {};

namespace {

ColourField FieldOf(uint32_t mask) {
  // An empty mask is caught here because countr_zero would give 32, and shifting a 32-bit value
  // that far is undefined. Mask 0xF800 gives position 11, mask 0x1F and loss 3.
  const int position = mask == 0 ? 0 : std::countr_zero(mask);
  return ColourField{static_cast<uint8_t>(position), static_cast<uint8_t>(mask >> position),
                     static_cast<uint8_t>(8 - std::popcount(mask))};
}

uint32_t PackComponent(uint8_t value, const ColourField& field) {
  // Drops the low bits the field has no room for: 168 with loss 3 becomes 21, which at position 11
  // packs to 0xA800.
  const uint32_t reduced = field.loss >= 8 ? 0u : static_cast<uint32_t>(value) >> field.loss;
  return (reduced & field.mask) << field.position;
}

// Levels 0, 84, 168 and 252: the palette's 6-bit levels 0, 21, 42 and 63 times 4.
struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};
constexpr Rgb kStandardRgb[16] = {
    {0, 0, 0},     {0, 0, 168},     {0, 168, 0},    {0, 168, 168},   {168, 0, 0},   {168, 0, 168},
    {168, 84, 0},  {168, 168, 168}, {84, 84, 84},   {84, 84, 252},   {84, 252, 84}, {84, 252, 252},
    {252, 84, 84}, {252, 84, 252},  {252, 252, 84}, {252, 252, 252},
};

}  // namespace

void DerivePixelFormatFields(uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  PixelFormatFields = PixelFormat{FieldOf(redMask), FieldOf(greenMask), FieldOf(blueMask)};
}

uint32_t PackRgb(uint8_t red, uint8_t green, uint8_t blue) {
  return PackComponent(red, PixelFormatFields.red) | PackComponent(green, PixelFormatFields.green) |
         PackComponent(blue, PixelFormatFields.blue);
}

void BuildStandardColours() {
  StandardColours[0] = 0;
  for (uint32_t i = 1; i < 16; ++i) {
    StandardColours[i] = BytesPerPixel <= 1 ? i
                                            : PackRgb(kStandardRgb[i].red, kStandardRgb[i].green,
                                                      kStandardRgb[i].blue);
  }
}

}  // namespace karn

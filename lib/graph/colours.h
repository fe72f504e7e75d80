#pragma once
// Colour values of the deeper modes: red, green and blue packed into the fields of the display
// surface's pixel format, and the 16 standard colours of the current mode.

#include <cstdint>

namespace karn {

struct ColourField {
  uint8_t position;  // lowest set bit of the component's mask (0 for no mask)
  uint8_t mask;      // the mask shifted down by position, low 8 bits
  uint8_t loss;      // 8 minus the mask's number of bits
};

struct PixelFormat {
  ColourField red;
  ColourField green;
  ColourField blue;
};

extern PixelFormat PixelFormatFields;

// Black to white as colour values of the current mode: palette indices 0 to 15 in the 8-bit
// mode, packed colours otherwise.
extern uint32_t StandardColours[16];

void DerivePixelFormatFields(uint32_t redMask, uint32_t greenMask, uint32_t blueMask);

// Each 8-bit component shifted down by its loss, masked and shifted up to its position.
uint32_t PackRgb(uint8_t red, uint8_t green, uint8_t blue);

// StandardColours for the current BytesPerPixel.
void BuildStandardColours();

}  // namespace karn

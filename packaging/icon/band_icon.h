#pragma once
// scribble's icon: the program's screen in small, a black drawing area with a white
// freehand stroke above the band of all colours, each band column in the colour the program
// draws there, through the built-in palette as the display shows it.

#include <cstdint>
#include <vector>

namespace karn {

struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  bool operator==(const Rgb&) const = default;
};

// The colour index of each band column 0 to maxX, accumulated as the paint program does:
// the step maxColour / maxX and every sum kept as 6-byte reals, truncated toward zero.
std::vector<uint8_t> BandColours(uint32_t maxX, uint32_t maxColour);

// Palette entry `index` of the built-in palette, each 6-bit level times 4.
Rgb BuiltInColour(uint8_t index);

// The first row of the band in an icon of `size` rows; the rows above are the drawing area.
uint32_t BandTop(uint32_t size);

// The icon, `size` × `size` pixels, rows top first. Icon column x shows the band column at
// the middle of its share of the screen's 640 columns.
std::vector<Rgb> DrawBandIcon(uint32_t size);

}  // namespace karn

#pragma once
// What scribble's page must hold, for its end-to-end tests: the library's own drawing on a
// page in memory, and the screen colours of the built-in palette.

#include <cstdint>
#include <string>
#include <vector>

#include "apps/scribble/scribble.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/mouse.h"
#include "lib/graph/palette.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/seed_fill.h"
#include "tests/graph/test_mode.h"

namespace karn::testing {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline std::string Name(Rgb c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

inline Rgb PaletteColour(uint8_t index) {
  const PaletteEntry& e = BuiltInPalette.entries[index];
  return Rgb{static_cast<uint8_t>(e.red * 4), static_cast<uint8_t>(e.green * 4),
             static_cast<uint8_t>(e.blue * 4)};
}

// Pixels of a screenshot in mode pixels that differ from the page shown through the palette,
// the first few named; empty when none does.
inline std::string Differences(const std::vector<Rgb>& shot, const std::vector<uint8_t>& page) {
  if (shot.empty()) return "no screenshot";
  int count = 0;
  std::string first;
  for (size_t i = 0; i < shot.size() && i < page.size(); ++i) {
    if (shot[i] == PaletteColour(page[i])) continue;
    if (count++ < 5) {
      first += " (" + std::to_string(i % 640) + ", " + std::to_string(i / 640) + ") is " +
               Name(shot[i]) + " not " + Name(PaletteColour(page[i]));
    }
  }
  return count == 0 ? "" : std::to_string(count) + " pixels differ:" + first;
}

class ExpectedPicture {
 public:
  ExpectedPicture() : mode_(640, 480, 8, 0) { DrawColourBand(); }
  void Line(int x1, int y1, int x2, int y2, uint8_t colour) {
    SelectWriteOp(Copy);
    SelectDrawColour(colour);
    DrawLine(x1, y1, x2, y2);
  }
  void Fill(int x, int y, uint8_t colour) {
    SelectFillColour(colour);
    FillRegion(x, y);
  }
  uint8_t At(int x, int y) { return static_cast<uint8_t>(mode_.Pixel(0, x, y)); }
  // Whether a screenshot in mode pixels shows the pointer at (x, y): a pixel inside the
  // arrow's second row has its colour flipped.
  bool PointerShows(const std::vector<Rgb>& shot, int x, int y) {
    return !shot.empty() && shot[(y + 1) * 640 + x + 3] == PaletteColour(At(x + 3, y + 1) ^ 15);
  }
  // The page with the pointer drawn over it at (x, y).
  std::vector<uint8_t> WithPointerAt(int x, int y) {
    std::vector<uint8_t> page(640 * 480);
    for (int row = 0; row < 480; ++row) {
      for (int column = 0; column < 640; ++column) page[row * 640 + column] = At(column, row);
    }
    for (int row = 0; row < 16 && y + row < 480; ++row) {
      for (int column = 0; column < 16 && x + column < 640; ++column) {
        page[(y + row) * 640 + x + column] ^= PointerImage[row * 16 + column];
      }
    }
    return page;
  }

 private:
  TestMode mode_;
};

}  // namespace karn::testing

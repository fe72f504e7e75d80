/*
 * Draws a square icon with a zigzag stroke above a band of palette colours. DrawBandIcon computes
 * the band once for 640 columns and samples it for the icon's width. BandTop divides the two zones
 * and also scales the stroke's height in OnStroke, so a change there moves both.
 */
#include "packaging/icon/band_icon.h"

#include <algorithm>
#include <cmath>

#include "lib/graph/palette.h"
#include "lib/runtime/real48.h"

namespace karn {

namespace {

constexpr uint32_t kScreenWidth = 640;
constexpr uint32_t kMaxColour = 255;

struct Point {
  double x;
  double y;
};

// The stroke, in fractions of the icon's width and of the drawing area's height.
constexpr Point kStroke[] = {{0.12, 0.70}, {0.30, 0.25}, {0.48, 0.62}, {0.68, 0.20}, {0.88, 0.55}};

double DistanceToSegment(Point p, Point a, Point b) {
  double dx = b.x - a.x;
  double dy = b.y - a.y;
  // Clamping the projection to 0 to 1 measures from the nearer end point when the foot of the
  // perpendicular lies outside the segment.
  double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool OnStroke(uint32_t x, uint32_t y, uint32_t size) {
  double areaHeight = BandTop(size);
  // The floor of 0.75 pixels keeps the stroke unbroken in sizes below 21.
  double halfWidth = std::max(0.75, size / 28.0);
  Point p{x + 0.5, y + 0.5};
  for (size_t i = 0; i + 1 < std::size(kStroke); ++i) {
    Point a{kStroke[i].x * size, kStroke[i].y * areaHeight};
    Point b{kStroke[i + 1].x * size, kStroke[i + 1].y * areaHeight};
    if (DistanceToSegment(p, a, b) <= halfWidth) return true;
  }
  return false;
}

}  // namespace

std::vector<uint8_t> BandColours(uint32_t maxX, uint32_t maxColour) {
  std::vector<uint8_t> colours(maxX + 1);
  // maxX must be at least 1. Step and running sum are both cut to 48-bit precision, which can
  // decide the column where a colour changes.
  double step = CutToReal48(static_cast<double>(maxColour) / static_cast<double>(maxX));
  double c = 0.0;
  for (uint32_t x = 0; x <= maxX; ++x) {
    colours[x] = static_cast<uint8_t>(static_cast<uint32_t>(c));
    c = CutToReal48(c + step);
  }
  return colours;
}

Rgb BuiltInColour(uint8_t index) {
  const PaletteEntry& entry = BuiltInPalette.entries[index];
  // Scales components up to 63 into a byte: 63 becomes 252.
  return {static_cast<uint8_t>(entry.red * 4), static_cast<uint8_t>(entry.green * 4),
          static_cast<uint8_t>(entry.blue * 4)};
}

uint32_t BandTop(uint32_t size) {
  // The band takes three eighths of the height, rounded: size 32 gives 12 rows and a top of 20.
  return size - (size * 3 + 4) / 8;
}

std::vector<Rgb> DrawBandIcon(uint32_t size) {
  std::vector<uint8_t> band = BandColours(kScreenWidth - 1, kMaxColour);
  std::vector<Rgb> pixels(static_cast<size_t>(size) * size);
  uint32_t top = BandTop(size);
  for (uint32_t y = 0; y < size; ++y) {
    for (uint32_t x = 0; x < size; ++x) {
      Rgb& pixel = pixels[static_cast<size_t>(y) * size + x];
      if (y >= top) {
        // Samples at the pixel's centre: at size 32, x 0 reads column 10 and x 31 column 630.
        uint32_t column = (2 * x + 1) * kScreenWidth / (2 * size);
        pixel = BuiltInColour(band[column]);
      } else {
        pixel = BuiltInColour(OnStroke(x, y, size) ? 15 : 0);
      }
    }
  }
  return pixels;
}

}  // namespace karn

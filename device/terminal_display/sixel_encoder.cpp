#include "device/terminal_display/sixel_encoder.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace device {
namespace {

// Per band: the six-row mask of each colour at each column, and which colours the band has.
struct BandMasks {
  std::vector<uint8_t> masks;  // 256 rows of `width` masks
  bool inBand[256] = {};
  uint8_t colours[256] = {};
  int colourCount = 0;
};

BandMasks band;

void AppendNumber(uint32_t value, std::string& out) {
  char digits[12];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;
  out.append(digits, end);
}

void AppendRun(char sixel, uint32_t count, std::string& out) {
  if (count >= 4) {
    out += '!';
    AppendNumber(count, out);
    out += sixel;
  } else {
    out.append(count, sixel);
  }
}

void AppendColourRow(const uint8_t* masks, uint32_t width, std::string& out) {
  uint32_t end = width;
  while (end > 0 && masks[end - 1] == 0) --end;
  uint32_t x = 0;
  while (x < end) {
    const uint8_t mask = masks[x];
    uint32_t run = 1;
    while (x + run < end && masks[x + run] == mask) ++run;
    AppendRun(static_cast<char>('?' + mask), run, out);
    x += run;
  }
}

// The colours the image uses, each with the number of bands of six rows it appears in.
void CountBands(const IndexedImage& image, uint32_t (&bands)[256]) {
  uint32_t lastBand[256];
  std::fill(std::begin(lastBand), std::end(lastBand), UINT32_MAX);
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.Row(y);
    const uint32_t bandOfRow = y / 6;
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint8_t colour = row[static_cast<size_t>(x) * image.step];
      if (lastBand[colour] == bandOfRow) continue;
      lastBand[colour] = bandOfRow;
      ++bands[colour];
    }
  }
}

}  // namespace

void AppendSixel(const IndexedImage& image, std::string& out) {
  const uint32_t width = image.width;
  uint32_t bands[256] = {};
  CountBands(image, bands);
  out += "\x1bP0;1;0q\"1;1;";
  AppendNumber(width, out);
  out += ';';
  AppendNumber(image.height, out);
  // A colour names its register at each of its bands: the commonest get the shortest numbers.
  uint8_t byUse[256];
  int usedCount = 0;
  for (int colour = 0; colour < 256; ++colour) {
    if (bands[colour] != 0) byUse[usedCount++] = static_cast<uint8_t>(colour);
  }
  std::stable_sort(byUse, byUse + usedCount,
                   [&](uint8_t a, uint8_t b) { return bands[a] > bands[b]; });
  uint32_t registerOf[256] = {};
  for (int number = 0; number < usedCount; ++number) {
    const uint8_t colour = byUse[number];
    registerOf[colour] = static_cast<uint32_t>(number);
    const PaletteColour rgb = image.palette[colour];
    out += '#';
    AppendNumber(static_cast<uint32_t>(number), out);
    out += ";2;";
    AppendNumber(SixelPercent(rgb.red), out);
    out += ';';
    AppendNumber(SixelPercent(rgb.green), out);
    out += ';';
    AppendNumber(SixelPercent(rgb.blue), out);
  }
  band.masks.resize(static_cast<size_t>(256) * width);
  for (uint32_t top = 0; top < image.height; top += 6) {
    const uint32_t rows = std::min<uint32_t>(6, image.height - top);
    band.colourCount = 0;
    for (uint32_t r = 0; r < rows; ++r) {
      const uint8_t* row = image.Row(top + r);
      const auto bit = static_cast<uint8_t>(1u << r);
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t colour = row[static_cast<size_t>(x) * image.step];
        uint8_t* masks = band.masks.data() + static_cast<size_t>(colour) * width;
        if (!band.inBand[colour]) {
          band.inBand[colour] = true;
          band.colours[band.colourCount++] = colour;
          std::fill(masks, masks + width, uint8_t{0});
        }
        masks[x] |= bit;
      }
    }
    std::sort(band.colours, band.colours + band.colourCount);
    for (int i = 0; i < band.colourCount; ++i) {
      const uint8_t colour = band.colours[i];
      band.inBand[colour] = false;
      if (i > 0) out += '$';
      out += '#';
      AppendNumber(registerOf[colour], out);
      AppendColourRow(band.masks.data() + static_cast<size_t>(colour) * width, width, out);
    }
    if (top + 6 < image.height) out += '-';
  }
  out += "\x1b\\";
}

}  // namespace device

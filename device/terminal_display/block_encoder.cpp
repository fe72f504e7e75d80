#include "device/terminal_display/block_encoder.h"

#include <charconv>

namespace device {
namespace {

void AppendNumber(uint32_t value, std::string& out) {
  char digits[12];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  (void)error;
  out.append(digits, end);
}

uint32_t Packed(PaletteColour colour) {
  return (uint32_t{colour.red} << 16) | (uint32_t{colour.green} << 8) | colour.blue;
}

void AppendColour(uint32_t rgb, std::string& out) {
  AppendNumber(rgb >> 16, out);
  out += ';';
  AppendNumber((rgb >> 8) & 0xff, out);
  out += ';';
  AppendNumber(rgb & 0xff, out);
}

constexpr uint32_t kUnknown = 0xffffffffu;

// The colours of the cells written so far, so that only changes are sent.
struct Pen {
  uint32_t foreground = kUnknown;
  uint32_t background = kUnknown;

  // Appends what sets the colours (kUnknown: leave that one as it is).
  void Set(uint32_t top, uint32_t bottom, std::string& out) {
    const bool newTop = top != kUnknown && top != foreground;
    const bool newBottom = bottom != background;
    if (!newTop && !newBottom) return;
    out += "\x1b[";
    if (newTop) {
      out += "38;2;";
      AppendColour(top, out);
      if (newBottom) out += ';';
      foreground = top;
    }
    if (newBottom) {
      out += "48;2;";
      AppendColour(bottom, out);
      background = bottom;
    }
    out += 'm';
  }
};

void AppendRowStart(uint32_t column, uint32_t row, std::string& out) {
  out += "\x1b[";
  AppendNumber(row, out);
  out += ';';
  AppendNumber(column, out);
  out += 'H';
}

}  // namespace

void AppendHalfBlocks(const IndexedImage& image, uint32_t column, uint32_t row, std::string& out) {
  Pen pen;
  for (uint32_t y = 0; y < image.height; y += 2) {
    AppendRowStart(column, row + y / 2, out);
    const uint32_t bottomRow = y + 1 < image.height ? y + 1 : y;
    for (uint32_t x = 0; x < image.width; ++x) {
      pen.Set(Packed(image.palette[image.At(x, y)]), Packed(image.palette[image.At(x, bottomRow)]),
              out);
      out += "\xe2\x96\x80";
    }
  }
}

void AppendCellBlocks(const IndexedImage& image, uint32_t column, uint32_t row, std::string& out) {
  Pen pen;
  for (uint32_t y = 0; y < image.height; ++y) {
    AppendRowStart(column, row + y, out);
    for (uint32_t x = 0; x < image.width; ++x) {
      pen.Set(kUnknown, Packed(image.palette[image.At(x, y)]), out);
      out += ' ';
    }
  }
}

}  // namespace device

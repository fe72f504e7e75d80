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

}  // namespace

void AppendHalfBlocks(const IndexedImage& image, uint32_t column, uint32_t row, std::string& out) {
  uint32_t foreground = kUnknown;
  uint32_t background = kUnknown;
  for (uint32_t y = 0; y < image.height; y += 2) {
    out += "\x1b[";
    AppendNumber(row + y / 2, out);
    out += ';';
    AppendNumber(column, out);
    out += 'H';
    const uint32_t bottomRow = y + 1 < image.height ? y + 1 : y;
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t top = Packed(image.palette[image.At(x, y)]);
      const uint32_t bottom = Packed(image.palette[image.At(x, bottomRow)]);
      if (top != foreground || bottom != background) {
        out += "\x1b[";
        if (top != foreground) {
          out += "38;2;";
          AppendColour(top, out);
          if (bottom != background) out += ';';
        }
        if (bottom != background) {
          out += "48;2;";
          AppendColour(bottom, out);
        }
        out += 'm';
        foreground = top;
        background = bottom;
      }
      out += "\xe2\x96\x80";
    }
  }
}

}  // namespace device

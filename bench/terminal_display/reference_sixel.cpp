#include "bench/terminal_display/reference_sixel.h"

#include <algorithm>

#include "device/terminal_display/sixel_encoder.h"

namespace bench {
namespace {

void Number(uint32_t value, std::string& out) {
  out += std::to_string(value);
}

// The run of `count` copies of one sixel character.
void Run(char sixel, uint32_t count, std::string& out) {
  if (count >= 4) {
    out += '!';
    Number(count, out);
    out += sixel;
  } else {
    out.append(count, sixel);
  }
}

}  // namespace

void AppendReferenceSixel(const device::IndexedImage& image, std::string& out) {
  uint64_t pixels[256] = {};
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) ++pixels[image.At(x, y)];
  }
  int byUse[256];
  for (int i = 0; i < 256; ++i) byUse[i] = i;
  std::stable_sort(byUse, byUse + 256, [&](int a, int b) { return pixels[a] > pixels[b]; });
  int registerOf[256] = {};
  out += "\x1bP0;1;0q\"1;1;";
  Number(image.width, out);
  out += ';';
  Number(image.height, out);
  for (int r = 0; r < 256 && pixels[byUse[r]] > 0; ++r) {
    const device::PaletteColour colour = image.palette[byUse[r]];
    registerOf[byUse[r]] = r;
    out += '#';
    Number(static_cast<uint32_t>(r), out);
    out += ";2;";
    Number(device::SixelPercent(colour.red), out);
    out += ';';
    Number(device::SixelPercent(colour.green), out);
    out += ';';
    Number(device::SixelPercent(colour.blue), out);
  }
  for (uint32_t top = 0; top < image.height; top += 6) {
    const uint32_t rows = std::min<uint32_t>(6, image.height - top);
    bool inBand[256] = {};
    for (uint32_t y = top; y < top + rows; ++y) {
      for (uint32_t x = 0; x < image.width; ++x) inBand[image.At(x, y)] = true;
    }
    bool firstPass = true;
    for (int colour = 0; colour < 256; ++colour) {
      if (!inBand[colour]) continue;
      if (!firstPass) out += '$';
      firstPass = false;
      out += '#';
      Number(static_cast<uint32_t>(registerOf[colour]), out);
      std::string pass;
      char last = 0;
      uint32_t count = 0;
      for (uint32_t x = 0; x < image.width; ++x) {
        int bits = 0;
        for (uint32_t r = 0; r < rows; ++r) {
          if (image.At(x, top + r) == colour) bits |= 1 << r;
        }
        const char sixel = static_cast<char>('?' + bits);
        if (sixel != last && count > 0) {
          Run(last, count, pass);
          count = 0;
        }
        last = sixel;
        ++count;
      }
      if (last != '?') Run(last, count, pass);
      out += pass;
    }
    if (top + 6 < image.height) out += '-';
  }
  out += "\x1b\\";
}

std::vector<uint32_t> DecodeSixel(const std::string& sixel, uint32_t width, uint32_t height) {
  std::vector<uint32_t> picture(static_cast<size_t>(width) * height, kUnpainted);
  uint32_t colours[1024] = {};
  uint32_t current = 0;
  uint32_t x = 0;
  uint32_t top = 0;
  size_t i = sixel.find('q');
  auto number = [&]() {
    uint32_t value = 0;
    while (i < sixel.size() && sixel[i] >= '0' && sixel[i] <= '9')
      value = value * 10 + (sixel[i++] - '0');
    return value;
  };
  for (++i; i < sixel.size();) {
    const char c = sixel[i];
    if (c == '"') {
      ++i;
      for (int field = 0; field < 4; ++field) {
        number();
        if (i < sixel.size() && sixel[i] == ';') ++i;
      }
    } else if (c == '#') {
      ++i;
      const uint32_t reg = number() % 1024;
      if (i < sixel.size() && sixel[i] == ';') {
        ++i;
        number();  // 2: RGB
        uint32_t rgb[3] = {};
        for (uint32_t& component : rgb) {
          ++i;
          component = number();
        }
        colours[reg] = rgb[0] << 16 | rgb[1] << 8 | rgb[2];
      }
      current = reg;
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      top += 6;
      ++i;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      uint32_t count = 1;
      if (c == '!') {
        ++i;
        count = number();
      }
      const int bits = sixel[i++] - '?';
      for (uint32_t n = 0; n < count; ++n, ++x) {
        for (int r = 0; r < 6; ++r) {
          if ((bits >> r & 1) != 0 && x < width && top + r < height) {
            picture[static_cast<size_t>(top + r) * width + x] = colours[current];
          }
        }
      }
    } else {
      ++i;  // the closing ESC '\'
    }
  }
  return picture;
}

}  // namespace bench

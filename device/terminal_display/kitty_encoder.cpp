#include "device/terminal_display/kitty_encoder.h"

#include <algorithm>
#include <vector>

#include "device/terminal_display/base64.h"
#include "device/terminal_display/deflate.h"

namespace device {
namespace {

std::vector<uint8_t> rgb;
std::vector<uint8_t> compressed;
std::string text;

void Compress(const IndexedImage& image) {
  rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
  uint8_t* to = rgb.data();
  for (uint32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = image.Row(y);
    for (uint32_t x = 0; x < image.width; ++x) {
      const PaletteColour colour = image.palette[row[static_cast<size_t>(x) * image.step]];
      *to++ = colour.red;
      *to++ = colour.green;
      *to++ = colour.blue;
    }
  }
  Deflate(rgb.data(), rgb.size(), compressed);
  text.clear();
  AppendBase64(compressed.data(), compressed.size(), text);
}

// The chunks of `text`: the first with `firstKeys`, the others with `laterKeys` (each
// followed by m=0 or m=1).
void AppendChunks(const std::string& firstKeys, const std::string& laterKeys, std::string& out) {
  size_t at = 0;
  do {
    const size_t length = std::min(kKittyChunkBytes, text.size() - at);
    const bool last = at + length == text.size();
    out += "\x1b_G";
    out += at == 0 ? firstKeys : laterKeys;
    out += last ? "m=0;" : "m=1;";
    out.append(text, at, length);
    out += "\x1b\\";
    at += length;
  } while (at < text.size());
}

std::string Size(const IndexedImage& image) {
  return "s=" + std::to_string(image.width) + ",v=" + std::to_string(image.height);
}

}  // namespace

void AppendKittyImage(const IndexedImage& image, uint32_t id, std::string& out) {
  Compress(image);
  const std::string keys = "a=T,f=24,o=z," + Size(image) + ",i=" + std::to_string(id) + ",q=2,C=1,";
  AppendChunks(keys, "", out);
}

void AppendKittyEdit(const IndexedImage& image, uint32_t id, uint32_t x, uint32_t y,
                     std::string& out) {
  Compress(image);
  const std::string keys = "a=f,r=1,f=24,o=z,i=" + std::to_string(id) + ",x=" + std::to_string(x) +
                           ",y=" + std::to_string(y) + "," + Size(image) + ",q=2,";
  AppendChunks(keys, keys, out);
}

void AppendKittyDelete(uint32_t id, std::string& out) {
  out += "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\";
}

}  // namespace device

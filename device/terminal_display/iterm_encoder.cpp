#include "device/terminal_display/iterm_encoder.h"

#include <zlib.h>

#include <cstring>

#include "device/terminal_display/base64.h"
#include "device/terminal_display/deflate.h"

namespace device {
namespace {

std::vector<uint8_t> rows;
std::vector<uint8_t> compressed;
std::vector<uint8_t> png;

void AppendWord(uint32_t value, std::vector<uint8_t>& out) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                            static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  out.insert(out.end(), bytes, bytes + 4);
}

void AppendChunk(const char* type, const uint8_t* data, size_t length, std::vector<uint8_t>& out) {
  AppendWord(static_cast<uint32_t>(length), out);
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (length > 0) out.insert(out.end(), data, data + length);
  AppendWord(static_cast<uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(length + 4))),
             out);
}

}  // namespace

void EncodeIndexedPng(const IndexedImage& image, std::vector<uint8_t>& out) {
  out.clear();
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out.insert(out.end(), kSignature, kSignature + 8);
  std::vector<uint8_t> header;
  AppendWord(image.width, header);
  AppendWord(image.height, header);
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter/interlace
  AppendChunk("IHDR", header.data(), header.size(), out);

  const size_t rowBytes = static_cast<size_t>(image.width) + 1;
  rows.resize(rowBytes * image.height);
  uint8_t highest = 0;
  for (uint32_t y = 0; y < image.height; ++y) {
    uint8_t* to = rows.data() + y * rowBytes;
    *to++ = 0;  // filter: none
    const uint8_t* row = image.Row(y);
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint8_t index = row[static_cast<size_t>(x) * image.step];
      if (index > highest) highest = index;
      *to++ = index;
    }
  }
  uint8_t palette[256 * 3];
  for (int i = 0; i <= highest; ++i) {
    palette[i * 3] = image.palette[i].red;
    palette[i * 3 + 1] = image.palette[i].green;
    palette[i * 3 + 2] = image.palette[i].blue;
  }
  AppendChunk("PLTE", palette, (highest + 1u) * 3u, out);
  Deflate(rows.data(), rows.size(), compressed);
  AppendChunk("IDAT", compressed.data(), compressed.size(), out);
  AppendChunk("IEND", nullptr, 0, out);
}

void AppendItermImage(const IndexedImage& image, std::string& out) {
  EncodeIndexedPng(image, png);
  out += "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
         ";width=" + std::to_string(image.width) + "px;height=" + std::to_string(image.height) +
         "px;preserveAspectRatio=0:";
  AppendBase64(png.data(), png.size(), out);
  out += '\a';
}

}  // namespace device

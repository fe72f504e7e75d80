// The PNG file read back by hand: chunk layout and CRCs, the header, and the pixels
// inflated with zlib.

#include "packaging/icon/png_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace karn::testing {
namespace {

// Builds the value most significant byte first, the order PNG uses: 00 00 00 0D gives 13. The cast
// to uint8_t matters because a plain char may be signed, and a byte of 0x80 or more would then
// fill the higher bits with ones. The caller must make sure that four bytes exist from `at` on.
uint32_t Word(const std::string& data, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(data[at + i]);
  return value;
}

struct Chunk {
  std::string type;
  std::string data;
};

// The chunks after the signature; fails the test on a bad length or CRC.
std::vector<Chunk> ReadChunks(const std::string& png) {
  std::vector<Chunk> chunks;
  size_t at = 8;
  while (at < png.size()) {
    EXPECT_LE(at + 12, png.size());
    // EXPECT_LE records a failure but lets the function go on, so the break is what keeps the
    // reads inside the string. The 12 bytes are the length, type and CRC words around the data.
    if (at + 12 > png.size()) break;
    uint32_t length = Word(png, at);
    EXPECT_LE(at + 12 + length, png.size());
    if (at + 12 + length > png.size()) break;
    // The CRC covers the type and the data but not the length word, so both are cut out together.
    std::string body = png.substr(at + 4, 4 + length);
    uint32_t crc =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size()));
    EXPECT_EQ(Word(png, at + 8 + length), crc) << body.substr(0, 4);
    chunks.push_back({body.substr(0, 4), body.substr(4)});
    at += 12 + length;
  }
  return chunks;
}

TEST(EncodePng, WritesAnRgbImageThatReadsBack) {
  const uint32_t width = 5;
  const uint32_t height = 3;
  std::vector<Rgb> pixels;
  for (uint32_t i = 0; i < width * height; ++i) {
    // With i up to 14 the channels reach 238, 241 to 255 and 43, so none overflows a byte, and
    // their different formulas make swapped channels show up.
    pixels.push_back({static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i),
                      static_cast<uint8_t>(i * 3 + 1)});
  }
  std::string png = EncodePng(width, height, pixels);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));

  std::vector<Chunk> chunks = ReadChunks(png);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[1].type, "IDAT");
  EXPECT_EQ(chunks[2].type, "IEND");
  EXPECT_TRUE(chunks[2].data.empty());

  const std::string& header = chunks[0].data;
  ASSERT_EQ(header.size(), 13u);
  EXPECT_EQ(Word(header, 0), width);
  EXPECT_EQ(Word(header, 4), height);
  EXPECT_EQ(header.substr(8), std::string("\x08\x02\x00\x00\x00", 5));  // 8-bit RGB

  std::string rows(height * (1 + 3 * width) + 1, '\0');  // one spare byte: no more data
  // In: the room in the buffer, 3 * 16 + 1 = 49 bytes. Out: the bytes inflated, which must be 48;
  // one byte too many would still fit and show up as 49.
  uLongf size = rows.size();
  ASSERT_EQ(
      uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                 reinterpret_cast<const Bytef*>(chunks[1].data.data()), chunks[1].data.size()),
      Z_OK);
  ASSERT_EQ(size, height * (1 + 3 * width));
  for (uint32_t y = 0; y < height; ++y) {
    // A row takes 16 bytes, one filter byte and five RGB triples, so pixel 2 of row 1 starts at 16
    // + 1 + 6 = 23.
    size_t row = y * (1 + 3 * width);
    EXPECT_EQ(rows[row], 0) << "filter of row " << y;
    for (uint32_t x = 0; x < width; ++x) {
      const Rgb& p = pixels[y * width + x];
      Rgb read{static_cast<uint8_t>(rows[row + 1 + 3 * x]),
               static_cast<uint8_t>(rows[row + 2 + 3 * x]),
               static_cast<uint8_t>(rows[row + 3 + 3 * x])};
      EXPECT_EQ(read, p) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace karn::testing

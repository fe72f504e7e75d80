// The terminal encoders: byte for byte on small pages, and their output read back to
// pixels (sixel within 2 of each component, kitty and iTerm2 exactly).

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "device/terminal_display/base64.h"
#include "device/terminal_display/block_encoder.h"
#include "device/terminal_display/iterm_encoder.h"
#include "device/terminal_display/kitty_encoder.h"
#include "device/terminal_display/png_encoder.h"
#include "device/terminal_display/sixel_encoder.h"
#include "tests/terminal_display/image_decoders.h"

namespace karn::testing {
namespace {

using namespace device;

// A page of indices and the palette it is shown through.
struct TestPage {
  uint32_t width;
  uint32_t height;
  std::vector<uint8_t> pixels;
  PaletteColour palette[256] = {};

  IndexedImage Image(uint32_t step = 1) const {
    return IndexedImage{
        pixels.data(), static_cast<int32_t>(width), width / step, height / step, step, palette};
  }
};

TestPage SmallPage(uint32_t width, uint32_t height, std::vector<uint8_t> pixels) {
  TestPage page{width, height, std::move(pixels)};
  page.palette[1] = {255, 0, 0};
  page.palette[2] = {0, 255, 0};
  page.palette[3] = {0, 0, 255};
  page.palette[4] = {255, 255, 255};
  page.palette[5] = {128, 64, 32};
  return page;
}

TestPage NoisyPage(uint32_t width, uint32_t height, unsigned seed) {
  std::mt19937 random(seed);
  TestPage page{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  for (uint8_t& pixel : page.pixels) pixel = static_cast<uint8_t>(random());
  for (PaletteColour& colour : page.palette) {
    colour = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
              static_cast<uint8_t>(random())};
  }
  return page;
}

int32_t Expected(const IndexedImage& image, uint32_t x, uint32_t y) {
  const PaletteColour c = image.palette[image.At(x, y)];
  return (c.red << 16) | (c.green << 8) | c.blue;
}

void ExpectPixels(const IndexedImage& image, const RgbImage& decoded, int tolerance) {
  ASSERT_EQ(decoded.width, image.width);
  ASSERT_EQ(decoded.height, image.height);
  ASSERT_EQ(decoded.pixels.size(), static_cast<size_t>(image.width) * image.height);
  int wrong = 0;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const int32_t want = Expected(image, x, y);
      const int32_t got = decoded.At(x, y);
      bool near = got >= 0;
      for (int shift = 0; shift < 24 && near; shift += 8) {
        near = std::abs(((want >> shift) & 255) - ((got >> shift) & 255)) <= tolerance;
      }
      if (!near && ++wrong <= 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << got << " for " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

std::string Esc(const std::string& text) {
  return "\x1b" + text;
}

struct SixelCase {
  const char* name;
  TestPage page;
  uint32_t step;
  std::string expected;
};

TEST(SixelEncoder, WritesSmallPagesByteForByte) {
  const std::string start = Esc("P0;1;0q\"1;1;");
  const std::string end = Esc("\\");
  const SixelCase cases[] = {
      {"one pixel", SmallPage(1, 1, {1}), 1, start + "1;1#0;2;100;0;0#0@" + end},
      {"a run of four", SmallPage(4, 1, {0, 0, 0, 0}), 1, start + "4;1#0;2;0;0;0#0!4@" + end},
      {"three stay literal, percents rounded", SmallPage(3, 1, {5, 5, 5}), 1,
       start + "3;1#0;2;50;25;13#0@@@" + end},
      {"two bands, two colours, trailing sixels left out",
       SmallPage(2, 7, {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2}), 1,
       start + "2;7#0;2;100;0;0#1;2;0;100;0#0~$#1?~-#0@$#1?@" + end},
      {"registers in palette order among colours in as many bands", SmallPage(2, 1, {4, 2}), 1,
       start + "2;1#0;2;0;100;0#1;2;100;100;100#0?@$#1@" + end},
      {"the colour in the most bands takes register 0",
       SmallPage(1, 13, {1, 1, 1, 1, 1, 1, 4, 4, 4, 4, 4, 4, 4}), 1,
       start + "1;13#0;2;100;100;100#1;2;100;0;0#1~-#0~-#0@" + end},
      {"scaled by two: the top-left of each square", SmallPage(4, 2, {1, 2, 3, 4, 5, 5, 5, 5}), 2,
       start + "2;1#0;2;100;0;0#1;2;0;0;100#0@$#1?@" + end},
  };
  for (const SixelCase& c : cases) {
    std::string out;
    AppendSixel(c.page.Image(c.step), out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(SixelEncoder, ReadsBackWithinTwoOfEachComponent) {
  for (const auto& [width, height] :
       {std::pair{37u, 23u}, std::pair{6u, 6u}, std::pair{64u, 13u}}) {
    const TestPage page = NoisyPage(width, height, width * 7 + height);
    std::string out;
    AppendSixel(page.Image(), out);
    ExpectPixels(page.Image(), DecodeSixel(out), 2);
  }
  // A rectangle of a page, scaled.
  const TestPage page = NoisyPage(80, 60, 3);
  const IndexedImage part = SubImage(page.Image(2), PageRect{5, 7, 20, 17});
  std::string out;
  AppendSixel(part, out);
  ExpectPixels(part, DecodeSixel(out), 2);
}

TEST(SixelEncoder, EveryComponentComesBackWithinTwo) {
  for (int component = 0; component < 256; ++component) {
    const int back = SixelComponent(SixelPercent(static_cast<uint8_t>(component)));
    EXPECT_LE(std::abs(back - component), 2) << component;
  }
}

// A PNG built here, apart from the encoder: 8-bit palette colour, `indices` in rows, each
// row unfiltered, the rows deflated as zlib's level 1 does.
std::vector<uint8_t> PalettePng(uint32_t width, uint32_t height,
                                const std::vector<uint8_t>& indices,
                                const std::vector<PaletteColour>& palette) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto word = [](std::vector<uint8_t>& to, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<uint8_t>(value >> shift));
  };
  const auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    word(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    png.insert(png.end(), typed.begin(), typed.end());
    word(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
  };
  std::vector<uint8_t> header;
  word(header, width);
  word(header, height);
  header.insert(header.end(), {8, 3, 0, 0, 0});
  chunk("IHDR", header);
  std::vector<uint8_t> colours;
  for (const PaletteColour& c : palette) colours.insert(colours.end(), {c.red, c.green, c.blue});
  chunk("PLTE", colours);
  std::vector<uint8_t> rows;
  for (uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);
    rows.insert(rows.end(), indices.begin() + y * width, indices.begin() + (y + 1) * width);
  }
  std::vector<uint8_t> compressed(compressBound(rows.size()));
  uLongf length = compressed.size();
  EXPECT_EQ(compress2(compressed.data(), &length, rows.data(), rows.size(), 1), Z_OK);
  compressed.resize(length);
  chunk("IDAT", compressed);
  chunk("IEND", {});
  return png;
}

std::string Base64(const std::vector<uint8_t>& bytes) {
  std::string text;
  AppendBase64(bytes.data(), bytes.size(), text);
  return text;
}

struct PngCase {
  const char* name;
  TestPage page;
  uint32_t step;
  std::vector<uint8_t> indices;
  std::vector<PaletteColour> palette;
};

TEST(PngEncoder, WritesTheColoursUsedInIndexOrder) {
  const PaletteColour black{0, 0, 0}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255},
      brown{128, 64, 32};
  const PngCase cases[] = {
      {"two colours far apart renumbered 0 and 1",
       SmallPage(2, 1, {5, 1}),
       1,
       {1, 0},
       {red, brown}},
      {"the colours from 0 up keep their indices",
       SmallPage(2, 2, {2, 0, 2, 1}),
       1,
       {2, 0, 2, 1},
       {black, red, green}},
      {"scaled by two: the top-left of each square",
       SmallPage(4, 2, {3, 2, 1, 4, 5, 5, 5, 5}),
       2,
       {1, 0},
       {red, blue}},
  };
  for (const PngCase& c : cases) {
    const IndexedImage image = c.page.Image(c.step);
    std::vector<uint8_t> png;
    EncodeIndexedPng(image, png);
    EXPECT_EQ(png, PalettePng(image.width, image.height, c.indices, c.palette)) << c.name;
  }
}

TEST(PngEncoder, ReadsBackExactly) {
  const TestPage page = NoisyPage(90, 50, 9);
  for (uint32_t step : {1u, 3u}) {
    std::vector<uint8_t> png;
    EncodeIndexedPng(page.Image(step), png);
    ExpectPixels(page.Image(step), DecodePng(png), 0);
  }
  // A rectangle of a few colours of the 256.
  TestPage few = NoisyPage(40, 30, 4);
  for (size_t i = 0; i < few.pixels.size(); ++i) few.pixels[i] = i % 7 == 0 ? 200 : 17 + i % 3;
  const IndexedImage part = SubImage(few.Image(), PageRect{3, 2, 30, 20});
  std::vector<uint8_t> png;
  EncodeIndexedPng(part, png);
  ExpectPixels(part, DecodePng(png), 0);
}

TEST(KittyEncoder, WritesSmallPagesByteForByte) {
  const TestPage page = SmallPage(2, 1, {1, 5});
  const std::string payload = Base64(PalettePng(2, 1, {0, 1}, {{255, 0, 0}, {128, 64, 32}}));
  std::string out;
  AppendKittyImage(page.Image(), 7, out);
  EXPECT_EQ(out, Esc("_Ga=T,f=100,i=7,q=2,C=1,m=0;") + payload + Esc("\\"));
  out.clear();
  AppendKittyEdit(page.Image(), 7, 30, 4, out);
  EXPECT_EQ(out, Esc("_Ga=f,r=1,f=100,i=7,x=30,y=4,q=2,m=0;") + payload + Esc("\\"));
  out.clear();
  AppendKittyDelete(7, out);
  EXPECT_EQ(out, Esc("_Ga=d,d=I,i=7,q=2") + Esc("\\"));
}

TEST(KittyEncoder, ReadsBackExactlyOverManyChunks) {
  const TestPage page = NoisyPage(100, 70, 11);  // about 7 KB of PNG that zlib cannot shrink
  std::string out;
  AppendKittyImage(page.Image(), 1, out);
  std::vector<KittyCommand> commands = DecodeKitty(out);
  ASSERT_EQ(commands.size(), 1u);
  ASSERT_GT(commands[0].chunkKeys.size(), 2u);
  EXPECT_EQ(commands[0].chunkKeys[1], "m=1");  // a transmission's later chunks carry m alone
  ExpectPixels(page.Image(), commands[0].image, 0);
}

TEST(KittyEncoder, AnEditRepeatsItsKeysInEveryChunk) {
  const TestPage page = NoisyPage(150, 100, 5);
  const IndexedImage part = SubImage(page.Image(), PageRect{10, 20, 130, 80});
  std::string out;
  AppendKittyEdit(part, 3, 10, 20, out);
  std::vector<KittyCommand> commands = DecodeKitty(out);
  ASSERT_EQ(commands.size(), 1u);
  const std::vector<std::string>& chunks = commands[0].chunkKeys;
  ASSERT_GT(chunks.size(), 2u);
  const std::string keys = "a=f,r=1,f=100,i=3,x=10,y=20,q=2,";
  for (size_t i = 0; i < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i], keys + (i + 1 == chunks.size() ? "m=0" : "m=1")) << "chunk " << i;
  }
  ExpectPixels(part, commands[0].image, 0);
}

TEST(ItermEncoder, WritesTheArgumentsAndAPalettePngThatReadsBackExactly) {
  const TestPage small = SmallPage(2, 1, {1, 5});
  std::string out;
  AppendItermImage(small.Image(), out);
  const std::vector<uint8_t> png = PalettePng(2, 1, {0, 1}, {{255, 0, 0}, {128, 64, 32}});
  EXPECT_EQ(out, Esc("]1337;File=inline=1;size=" + std::to_string(png.size()) +
                     ";width=2px;height=1px;preserveAspectRatio=0:") +
                     Base64(png) + "\a");
  ExpectPixels(small.Image(), DecodeIterm(out).image, 0);

  const TestPage page = NoisyPage(90, 50, 9);
  out.clear();
  AppendItermImage(page.Image(3), out);
  ExpectPixels(page.Image(3), DecodeIterm(out).image, 0);
}

struct BlockCase {
  const char* name;
  TestPage page;
  uint32_t column;
  uint32_t row;
  std::string expected;
};

TEST(BlockEncoder, WritesHalfBlocksInTwentyFourBitColour) {
  const std::string block = "\xe2\x96\x80";
  const BlockCase cases[] = {
      {"both colours change", SmallPage(2, 2, {1, 2, 3, 1}), 5, 3,
       Esc("[3;5H") + Esc("[38;2;255;0;0;48;2;0;0;255m") + block +
           Esc("[38;2;0;255;0;48;2;255;0;0m") + block},
      {"only the background changes", SmallPage(2, 2, {1, 1, 2, 3}), 1, 1,
       Esc("[1;1H") + Esc("[38;2;255;0;0;48;2;0;255;0m") + block + Esc("[48;2;0;0;255m") + block},
      {"an odd last row is its top colour in both halves, colours kept across rows",
       SmallPage(2, 3, {1, 1, 1, 1, 4, 4}), 2, 1,
       Esc("[1;2H") + Esc("[38;2;255;0;0;48;2;255;0;0m") + block + block + Esc("[2;2H") +
           Esc("[38;2;255;255;255;48;2;255;255;255m") + block + block},
  };
  for (const BlockCase& c : cases) {
    std::string out;
    AppendHalfBlocks(c.page.Image(), c.column, c.row, out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(Base64, PadsTheLastGroup) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}};
  for (const auto& c : cases) {
    std::string out;
    AppendBase64(reinterpret_cast<const uint8_t*>(c.in.data()), c.in.size(), out);
    EXPECT_EQ(out, c.out) << c.in;
  }
}

}  // namespace
}  // namespace karn::testing

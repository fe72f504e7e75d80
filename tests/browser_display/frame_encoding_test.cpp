// The frame records against a decoder written from their description (the page's own logic,
// in C++), on pages that show the runs and the literal stretches at their limits.

#include "device/browser_display/frame_encoding.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace device {
namespace {

// PackBits back to bytes; false where the code runs past its end.
bool Unpack(const uint8_t* code, size_t length, std::vector<uint8_t>& out) {
  size_t at = 0;
  while (at < length) {
    const uint8_t control = code[at++];
    // A control byte below 128 is followed by control + 1 literal bytes: 3 means four of them.
    if (control < 128) {
      if (at + control + 1 > length) return false;
      out.insert(out.end(), code + at, code + at + control + 1);
      at += control + 1;
    } else if (control > 128) {
      if (at >= length) return false;
      // A control byte above 128 repeats the next byte 257 - control times: 129 gives 128 copies,
      // 254 gives 3. The value 128 itself matches neither branch and is skipped.
      out.insert(out.end(), 257 - control, code[at++]);
    }
  }
  return true;
}

std::vector<uint8_t> Packed(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> code;
  AppendPackBits(bytes.data(), bytes.size(), code);
  return code;
}

TEST(PackBits, GivesBackWhatItCoded) {
  // The fixed seed makes the noise the same in every run.
  std::mt19937 random(7);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"one byte", {9}},
      {"a pair", {4, 4}},
      {"a literal, a pair, a literal", {1, 2, 3, 3, 4, 5}},
      {"the longest run and one more", std::vector<uint8_t>(129, 6)},
      {"runs of every length",
       [] {
         std::vector<uint8_t> bytes;
         // The value alternates between 1 and 0 with the length, so neighbouring runs do not merge
         // and each keeps its own length, on both sides of the 128 limit.
         for (int length = 1; length <= 300; ++length)
           bytes.insert(bytes.end(), length, length & 1);
         return bytes;
       }()},
      {"the longest literal and one more",
       [] {
         // The values 0 to 128 hold no repeats, so they need two literal stretches, of 128 and 1.
         // With two control bytes that makes 131, just what the size bound below allows.
         std::vector<uint8_t> bytes(129);
         for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i);
         return bytes;
       }()},
      {"noise",
       [&] {
         std::vector<uint8_t> bytes(5000);
         // With only three values, short runs and short literals mix often.
         for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random() % 3);
         return bytes;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> code = Packed(c.bytes);
    std::vector<uint8_t> back;
    ASSERT_TRUE(Unpack(code.data(), code.size(), back));
    EXPECT_EQ(back, c.bytes);
    // Never more than a control byte per 128 over the bytes themselves.
    EXPECT_LE(code.size(), c.bytes.size() + (c.bytes.size() + 127) / 128);
  }
}

TEST(PackBits, ARunIsTwoBytesWhateverItsLength) {
  // The control byte is 257 minus the length: 257 - 128 = 129, and 257 - 3 = 254 on the next line.
  EXPECT_EQ(Packed(std::vector<uint8_t>(128, 5)), (std::vector<uint8_t>{129, 5}));
  EXPECT_EQ(Packed(std::vector<uint8_t>(3, 5)), (std::vector<uint8_t>{254, 5}));
  // Inside a literal stretch a pair stays literal: as a run it would cost a byte more.
  EXPECT_EQ(Packed({1, 2, 2, 3}), (std::vector<uint8_t>{3, 1, 2, 2, 3}));
}

struct Record {
  PageRect rect;
  bool hasPalette = false;
  std::vector<uint8_t> palette;
  std::vector<uint8_t> pixels;
};

// Low byte first: 0x80, 0x02 reads as 0x0280, which is 640.
uint32_t Read16(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

// Layout: the kind in byte 0, x, y, width and height in 16 bits each from byte 1, the palette flag
// in byte 9, then 768 palette bytes if flagged, a 32-bit length and the packed pixels.
Record ReadFrameRecord(const std::vector<uint8_t>& message) {
  Record record;
  EXPECT_EQ(message[0], kFrame);
  record.rect =
      PageRect{Read16(message, 1), Read16(message, 3), Read16(message, 5), Read16(message, 7)};
  record.hasPalette = message[9] != 0;
  size_t at = 10;
  if (record.hasPalette) {
    record.palette.assign(message.begin() + 10, message.begin() + 10 + 768);
    at += 768;
  }
  const uint32_t length = Read16(message, at) | (Read16(message, at + 2) << 16);
  at += 4;
  // The packed pixels must end exactly where the message does, so a wrong length or stray bytes
  // show here.
  EXPECT_EQ(at + length, message.size());
  EXPECT_TRUE(Unpack(message.data() + at, length, record.pixels));
  return record;
}

TEST(FrameRecord, HoldsTheRectangleRowByRowAndThePaletteWhenGiven) {
  constexpr int kWidth = 40;
  std::vector<uint8_t> page(kWidth * 30);
  // Neighbours differ by 1 or 2 and rows by 56 (40 * 7 / 5), modulo 256, so a rectangle read one
  // column or one row off does not match.
  for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(i * 7 / 5);
  PaletteColour palette[256];
  // The three components run differently over the index, so swapped components would show.
  for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
  // A rectangle inside the page, the whole page, its last pixel alone, and two rows of full width.
  for (const PageRect rect : {PageRect{3, 4, 10, 5}, PageRect{0, 0, kWidth, 30},
                              PageRect{39, 29, 1, 1}, PageRect{0, 7, kWidth, 2}}) {
    for (const bool withPalette : {false, true}) {
      std::vector<uint8_t> message;
      AppendFrameRecord(page.data(), kWidth, rect, withPalette ? palette : nullptr, message);
      const Record record = ReadFrameRecord(message);
      EXPECT_EQ(record.rect.x, rect.x);
      EXPECT_EQ(record.rect.y, rect.y);
      EXPECT_EQ(record.rect.width, rect.width);
      EXPECT_EQ(record.rect.height, rect.height);
      ASSERT_EQ(record.pixels.size(), size_t{rect.width} * rect.height);
      for (uint32_t y = 0; y < rect.height; ++y) {
        for (uint32_t x = 0; x < rect.width; ++x) {
          // The record's rows are rect.width apart, the page's rows kWidth apart.
          ASSERT_EQ(record.pixels[y * rect.width + x], page[(rect.y + y) * kWidth + rect.x + x])
              << x << ", " << y;
        }
      }
      EXPECT_EQ(record.hasPalette, withPalette);
      if (withPalette) {
        // 256 colours of three bytes each; comparing them in one piece relies on PaletteColour
        // having no padding.
        EXPECT_EQ(std::memcmp(record.palette.data(), palette, 768), 0);
      }
    }
  }
}

TEST(PageRecords, ModePointerAndTitle) {
  // All three records go into one buffer, so each must append after the one before and leave no
  // gap.
  std::vector<uint8_t> message;
  AppendModeRecord(640, 480, message);
  AppendPointerRecord(false, message);
  AppendTitleRecord("/usr/bin/scribble", message);
  const std::vector<uint8_t> title = {'/', 'u', 's', 'r', '/', 'b', 'i', 'n', '/',
                                      's', 'c', 'r', 'i', 'b', 'b', 'l', 'e'};
  // Numbers are low byte first: 640 is 0x80, 0x02 and 480 is 0xE0, 0x01. The title carries its
  // length, 17, in two bytes and has no closing zero.
  std::vector<uint8_t> expected = {kMode, 0x80, 0x02, 0xE0, 0x01, kPointer, 0, kTitle, 17, 0};
  expected.insert(expected.end(), title.begin(), title.end());
  EXPECT_EQ(message, expected);
}

}  // namespace
}  // namespace device

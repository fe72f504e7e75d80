#include "lib/graph/fonts/psf_font.h"

#include <fstream>
#include <iterator>

namespace karn::fonts {
namespace {

uint32_t Read32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Version 1: 2-byte magic, mode, glyph height; 256 or 512 glyphs 8 pixels wide; the table
// lists 16-bit code points per glyph, 0xFFFE starts the glyph's sequences, 0xFFFF ends it.
bool ParseVersion1(const std::vector<uint8_t>& b, PsfFont& font, std::string& error) {
  const uint8_t mode = b[2];
  font.width = 8;
  font.height = b[3];
  font.bytesPerRow = 1;
  font.bytesPerGlyph = font.height;
  const uint32_t count = (mode & 0x01) ? 512 : 256;
  const size_t glyphBytes = size_t{count} * font.bytesPerGlyph;
  if (b.size() < 4 + glyphBytes) {
    error = "file ends inside the glyphs";
    return false;
  }
  font.glyphs.assign(b.begin() + 4, b.begin() + 4 + glyphBytes);
  if ((mode & 0x06) == 0) {
    error = "no Unicode table";
    return false;
  }
  size_t at = 4 + glyphBytes;
  uint32_t glyph = 0;
  bool inSequences = false;
  while (glyph < count && at + 1 < b.size()) {
    const uint32_t value = b[at] | (b[at + 1] << 8);
    at += 2;
    if (value == 0xFFFF) {
      ++glyph;
      inSequences = false;
    } else if (value == 0xFFFE) {
      inSequences = true;
    } else if (!inSequences) {
      font.glyphForCode.emplace(value, glyph);
    }
  }
  return true;
}

// Version 2: 32-byte header; the table holds UTF-8 code points per glyph, 0xFE starts the
// glyph's sequences, 0xFF ends it.
bool ParseVersion2(const std::vector<uint8_t>& b, PsfFont& font, std::string& error) {
  if (b.size() < 32) {
    error = "header too short";
    return false;
  }
  const uint32_t headerSize = Read32(b, 8);
  const uint32_t flags = Read32(b, 12);
  const uint32_t count = Read32(b, 16);
  font.bytesPerGlyph = Read32(b, 20);
  font.height = Read32(b, 24);
  font.width = Read32(b, 28);
  font.bytesPerRow = (font.width + 7) / 8;
  const size_t glyphBytes = size_t{count} * font.bytesPerGlyph;
  if (b.size() < size_t{headerSize} + glyphBytes) {
    error = "file ends inside the glyphs";
    return false;
  }
  font.glyphs.assign(b.begin() + headerSize, b.begin() + headerSize + glyphBytes);
  if ((flags & 1) == 0) {
    error = "no Unicode table";
    return false;
  }
  size_t at = headerSize + glyphBytes;
  uint32_t glyph = 0;
  bool inSequences = false;
  while (glyph < count && at < b.size()) {
    const uint8_t lead = b[at];
    if (lead == 0xFF) {
      ++glyph;
      inSequences = false;
      ++at;
      continue;
    }
    if (lead == 0xFE) {
      inSequences = true;
      ++at;
      continue;
    }
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + length > b.size()) break;
    uint32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) value = (value << 6) | (b[at + i] & 0x3F);
    at += length;
    if (!inSequences) font.glyphForCode.emplace(value, glyph);
  }
  return true;
}

}  // namespace

bool ParsePsf(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error) {
  if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
    return ParseVersion1(bytes, font, error);
  }
  if (bytes.size() >= 4 && bytes[0] == 0x72 && bytes[1] == 0xB5 && bytes[2] == 0x4A &&
      bytes[3] == 0x86) {
    return ParseVersion2(bytes, font, error);
  }
  error = "not a PC Screen Font file";
  return false;
}

bool LoadPsf(const std::string& path, PsfFont& font, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  size_t slash = path.find_last_of('/');
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  font.name = name.substr(0, name.find('.'));
  return ParsePsf(bytes, font, error);
}

}  // namespace karn::fonts

#pragma once
// PC Screen Font files (versions 1 and 2) with their Unicode tables.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace karn::fonts {

struct PsfFont {
  std::string name;  // the file name without directory and extension
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytesPerRow = 0;
  uint32_t bytesPerGlyph = 0;
  std::vector<uint8_t> glyphs;                // glyph after glyph
  std::map<uint32_t, uint32_t> glyphForCode;  // single code points only, first mention wins
};

// Parses an uncompressed font file; on failure returns false with the reason in `error`.
bool ParsePsf(const std::vector<uint8_t>& bytes, PsfFont& font, std::string& error);

// Reads and parses a file.
bool LoadPsf(const std::string& path, PsfFont& font, std::string& error);

}  // namespace karn::fonts

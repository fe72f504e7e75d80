#pragma once
// Code page 437, the PC character set, and its Unicode glyphs. The control codes 1 .. 31
// and 127 stand for their CP437 pictures (smileys, card suits, arrows, ...), never for
// control functions; 0 is a blank.

#include <cstdint>
#include <string>

namespace device {

// The Unicode code point of the glyph of a CP437 character.
char32_t Cp437ToUnicode(uint8_t character);

// The CP437 character whose glyph is `code`; false when CP437 has none. The glyphs of the
// control codes map back to them; plain ASCII maps to itself.
bool UnicodeToCp437(char32_t code, uint8_t& character);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t code);

// Appends the UTF-8 form of the glyph of a CP437 character.
inline void AppendCp437AsUtf8(std::string& out, uint8_t character) {
  AppendUtf8(out, Cp437ToUnicode(character));
}

}  // namespace device

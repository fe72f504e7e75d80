#pragma once
// The three built-in bitmap fonts, 256 glyphs each in code page 437 order. Glyph g starts at
// byte g x height; one byte per row, top row first, the most significant bit leftmost.
// The tables are generated at build time from the system's console fonts.

#include <cstdint>

namespace karn {

extern const uint8_t BuiltInFont8x8[256 * 8];
extern const uint8_t BuiltInFont8x14[256 * 14];
extern const uint8_t BuiltInFont8x16[256 * 16];

}  // namespace karn

#pragma once
// The messages the browser display sends to its page: records one after another, each a kind
// byte and its fields, little-endian.
//
//   kMode     u16 width, u16 height                    the mode's size ({0, 0}: black)
//   kFrame    u16 x, y, width, height, u8 hasPalette,  a changed rectangle of palette
//             [768 bytes: 256 x RGB], u32 length,       indices, row by row, run-length
//             PackBits bytes                            coded; the palette when it changed
//   kPointer  u8 shown                                 the host's pointer over the page
//   kTitle    u16 length, UTF-8 bytes                  the window's title

#include <cstdint>
#include <string_view>
#include <vector>

#include "device/display/display.h"

namespace device {

enum PageRecord : uint8_t { kMode = 1, kFrame = 2, kPointer = 3, kTitle = 4 };

// PackBits: a control byte n of 0 to 127 takes the n + 1 bytes after it as they are, one of
// 129 to 255 repeats the next byte 257 - n times. Appends the code of `count` bytes.
void AppendPackBits(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out);

void AppendModeRecord(uint32_t width, uint32_t height, std::vector<uint8_t>& out);
// The rectangle of an 8-bit page (`pitch` bytes a row); with the palette when it is not null.
void AppendFrameRecord(const uint8_t* page, int32_t pitch, const PageRect& rect,
                       const PaletteColour* palette, std::vector<uint8_t>& out);
void AppendPointerRecord(bool shown, std::vector<uint8_t>& out);
void AppendTitleRecord(std::string_view title, std::vector<uint8_t>& out);

}  // namespace device

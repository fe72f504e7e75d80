#pragma once
// A sixel encoder of the bench's own, written plainly from the format, as the reference the
// terminal encoders' sixel figures are set against (libsixel is not used: no existing
// implementation of a unit of this system is run here): the same palette, a colour register
// for each colour the image uses, numbered from the most used down so that the commonest
// colours select with one digit; then bands of six rows, each colour of the band one pass
// over its columns, runs of four or more written with a repeat count, empty sixels at a
// pass's end left out. The image is drawn over what the terminal shows (P2 = 1), as scribble's.
// And a decoder of what either writes, to check that both give the same picture.

#include <cstdint>
#include <string>
#include <vector>

#include "device/terminal_display/indexed_image.h"

namespace bench {

void AppendReferenceSixel(const device::IndexedImage& image, std::string& out);

// The picture a sixel image paints, `width` x `height` pixels of 0xRRGGBB (components in the
// register's percents), kUnpainted where nothing painted.
constexpr uint32_t kUnpainted = 0xFFFFFFFF;
std::vector<uint32_t> DecodeSixel(const std::string& sixel, uint32_t width, uint32_t height);

}  // namespace bench

#pragma once
// An indexed image as text where no image protocol is offered, in 24-bit colour:
// - half blocks: each cell an upper half block (U+2580) in the colour of its top pixel on the
//   colour of its bottom pixel; two image rows make one cell row, and an odd last row shows
//   its top colour in both halves;
// - cell blocks: each cell a blank on the colour of one pixel, for a terminal whose character
//   set has no half block.

#include <cstdint>
#include <string>

#include "device/terminal_display/indexed_image.h"

namespace device {

// Write the image with its top-left cell at (column, row), both 1-based. The colours stay
// set afterwards.
void AppendHalfBlocks(const IndexedImage& image, uint32_t column, uint32_t row, std::string& out);
void AppendCellBlocks(const IndexedImage& image, uint32_t column, uint32_t row, std::string& out);

}  // namespace device

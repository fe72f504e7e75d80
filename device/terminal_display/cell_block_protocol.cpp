// Cell blocks: each cell a blank in the colour of one pixel, where the terminal shows neither
// images nor the half block (its character set is not UTF-8): half the rows of half blocks,
// but nothing it cannot show.

#include "device/terminal_display/block_encoder.h"
#include "device/terminal_display/image_protocol.h"

namespace device {

const ImageProtocol kCellBlockProtocol = {
    .name = "cell blocks",
    .setting = "cells",
    .offered = [](const TerminalAbilities&) { return true; },
    .cellWide = 1,
    .cellHigh = 1,
    .keepsOffLastRow = false,
    .synchronised = true,
    .pixelPointer = false,
    .wholeCells = true,
    .limitArea = nullptr,
    .appendSetUp = nullptr,
    .appendRemove = nullptr,
    .appendFrame =
        [](const ImageFrame& frame, std::string& out) {
          const PageRect& cells = frame.changed;
          if (cells.width == 0 || cells.height == 0) return;
          AppendCellBlocks(SubImage(frame.whole, cells), cells.x + 1, cells.y + 1, out);
        },
};

}  // namespace device

// Cell blocks: each cell a blank in the colour of one pixel, where the terminal shows neither
// images nor the half block (its character set is not UTF-8): half the rows of half blocks,
// but nothing it cannot show.

#include "device/terminal_display/image_protocol.h"

namespace device {

const ImageProtocol kCellBlockProtocol = {
    .name = "cell blocks",
    .setting = "cells",
    .offered = [](const TerminalAbilities&) { return true; },
    .cellWide = 1,
    .cellHigh = 1,
    .keepsOffLastRow = false,
    .pixelPointer = false,
    .appendFrame = AppendBlockCells,
};

}  // namespace device

// Half blocks: each cell an upper half block in the colour of its top pixel on the colour of
// its bottom one, where the terminal shows no images but UTF-8.

#include "device/terminal_display/image_protocol.h"

namespace device {

const ImageProtocol kHalfBlockProtocol = {
    .name = "half blocks",
    .setting = "blocks",
    .offered = [](const TerminalAbilities& abilities) { return abilities.utf8; },
    .cellWide = 1,
    .cellHigh = 2,
    .keepsOffLastRow = false,
    .pixelPointer = false,
    .appendFrame = AppendBlockCells,
};

}  // namespace device

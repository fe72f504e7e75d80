// Half blocks: each cell an upper half block in the colour of its top pixel on the colour of
// its bottom one, where the terminal shows no images but UTF-8.

#include "device/terminal_display/block_encoder.h"
#include "device/terminal_display/image_protocol.h"

namespace device {

const ImageProtocol kHalfBlockProtocol = {
    .name = "half blocks",
    .setting = "blocks",
    .offered = [](const TerminalAbilities& abilities) { return abilities.utf8; },
    .cellWide = 1,
    .cellHigh = 2,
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
          AppendHalfBlocks(SubImage(frame.whole, cells), cells.x + 1, cells.y / 2 + 1, out);
        },
};

}  // namespace device

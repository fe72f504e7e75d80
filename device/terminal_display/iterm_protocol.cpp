// iTerm2's inline images: a band of whole cells, as one image at its top-left cell.

#include "device/terminal_display/image_protocol.h"
#include "device/terminal_display/iterm_encoder.h"

namespace device {

const ImageProtocol kItermProtocol = {
    .name = "iTerm2 inline images",
    .setting = "iterm",
    .offered = [](const TerminalAbilities& abilities) { return abilities.iterm; },
    .appendFrame = [](const ImageFrame& frame,
                      std::string& out) { AppendBandAtItsCell(frame, out, AppendItermImage); },
};

}  // namespace device

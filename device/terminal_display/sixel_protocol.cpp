// Sixel: a band of whole cells, as one sixel image at its top-left cell.

#include <algorithm>

#include "device/terminal_display/image_protocol.h"
#include "device/terminal_display/sixel_encoder.h"

namespace device {
namespace {

void LimitArea(const TerminalAbilities& abilities, uint32_t& width, uint32_t& height) {
  if (abilities.sixelMaxWidth == 0 || abilities.sixelMaxHeight == 0) return;
  width = std::min(width, abilities.sixelMaxWidth);
  height = std::min(height, abilities.sixelMaxHeight);
}

void AppendSetUp(const TerminalAbilities& abilities, std::string& out) {
  // xterm starts with 16 colour registers; the page may use all 256.
  if (abilities.colourRegisters < 256) out += "\x1b[?1;3;256S";
}

}  // namespace

const ImageProtocol kSixelProtocol = {
    .name = "sixel",
    .setting = "sixel",
    .offered = [](const TerminalAbilities& abilities) { return abilities.sixel; },
    .limitArea = LimitArea,
    .appendSetUp = AppendSetUp,
    .appendFrame = [](const ImageFrame& frame,
                      std::string& out) { AppendBandAtItsCell(frame, out, AppendSixel); },
};

}  // namespace device

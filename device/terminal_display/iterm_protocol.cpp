// iTerm2's inline images: a band of whole cells, as one image at its top-left cell.

#include "device/terminal/presenter.h"
#include "device/terminal_display/image_protocol.h"
#include "device/terminal_display/iterm_encoder.h"

namespace device {
namespace {

void AppendFrame(const ImageFrame& frame, std::string& out) {
  const PageRect& band = frame.changed;
  if (band.width == 0 || band.height == 0) return;
  AppendCursorPosition(out, static_cast<int>(band.x / frame.cellWidth),
                       static_cast<int>(band.y / frame.cellHeight));
  AppendItermImage(SubImage(frame.whole, band), out);
}

}  // namespace

const ImageProtocol kItermProtocol = {
    .name = "iTerm2 inline images",
    .setting = "iterm",
    .offered = [](const TerminalAbilities& abilities) { return abilities.iterm; },
    .cellWide = 0,
    .cellHigh = 0,
    .keepsOffLastRow = true,
    .synchronised = true,
    .pixelPointer = true,
    .wholeCells = true,
    .limitArea = nullptr,
    .appendSetUp = nullptr,
    .appendRemove = nullptr,
    .appendFrame = AppendFrame,
};

}  // namespace device

// Kitty's graphics protocol: the page is one image, placed once at the top-left cell and
// edited where it changed.

#include "device/terminal/presenter.h"
#include "device/terminal_display/image_protocol.h"

namespace device {
namespace {

constexpr uint32_t kImageId = 1;

void AppendFrame(const ImageFrame& frame, std::string& out) {
  if (!frame.placed) {
    AppendCursorPosition(out, 0, 0);
    AppendKittyImage(frame.whole, kImageId, out, frame.medium);
  } else if (frame.changed.width > 0 && frame.changed.height > 0) {
    AppendKittyEdit(SubImage(frame.whole, frame.changed), kImageId, frame.changed.x,
                    frame.changed.y, out, frame.medium);
  }
}

}  // namespace

const ImageProtocol kKittyProtocol = {
    .name = "kitty graphics",
    .setting = "kitty",
    .offered = [](const TerminalAbilities& abilities) { return abilities.kitty; },
    .synchronised = false,
    .wholeCells = false,
    .appendRemove = [](std::string& out) { AppendKittyDelete(kImageId, out); },
    .appendFrame = AppendFrame,
};

}  // namespace device

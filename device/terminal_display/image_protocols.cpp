#include "device/terminal_display/image_protocol.h"

#include "device/terminal/presenter.h"
#include "device/terminal_display/block_encoder.h"

namespace device {
namespace {

constexpr const ImageProtocol* kProtocols[] = {
    &kKittyProtocol, &kSixelProtocol, &kItermProtocol, &kHalfBlockProtocol, &kCellBlockProtocol,
};

}  // namespace

std::span<const ImageProtocol* const> ImageProtocols() {
  return kProtocols;
}

const ImageProtocol& ChooseImageProtocol(const TerminalAbilities& abilities,
                                         std::string_view forced) {
  for (const ImageProtocol* protocol : kProtocols) {
    if (forced == protocol->setting) return *protocol;
  }
  for (const ImageProtocol* protocol : kProtocols) {
    if (protocol->offered(abilities)) return *protocol;
  }
  return kCellBlockProtocol;
}

void AppendBandAtItsCell(const ImageFrame& frame, std::string& out,
                         void (*encode)(const IndexedImage& image, std::string& out)) {
  const PageRect& band = frame.changed;
  if (band.width == 0 || band.height == 0) return;
  AppendCursorPosition(out, static_cast<int>(band.x / frame.cellWidth),
                       static_cast<int>(band.y / frame.cellHeight));
  encode(SubImage(frame.whole, band), out);
}

void AppendBlockCells(const ImageFrame& frame, std::string& out) {
  const PageRect& cells = frame.changed;
  if (cells.width == 0 || cells.height == 0) return;
  const IndexedImage part = SubImage(frame.whole, cells);
  if (frame.cellHeight == 2) {
    AppendHalfBlocks(part, cells.x + 1, cells.y / 2 + 1, out);
  } else {
    AppendCellBlocks(part, cells.x + 1, cells.y + 1, out);
  }
}

}  // namespace device

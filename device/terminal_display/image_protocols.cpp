#include "device/terminal_display/image_protocol.h"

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

}  // namespace device

#pragma once
// Readable key and mouse events in test failures.

#include <ostream>
#include <string>

#include "device/terminal/key_event.h"

namespace device {

inline void PrintTo(const InputEvent& e, std::ostream* os) {
  if (e.kind == InputKind::Reply) {
    *os << "reply{kind " << int(e.reply.kind) << " parameters";
    for (int i = 0; i < e.reply.parameterCount; ++i) *os << " " << e.reply.parameters[i];
    *os << " text \"" << std::string(e.reply.text, e.reply.textLength) << "\"}";
    return;
  }
  if (e.kind == InputKind::Mouse) {
    *os << "mouse{col " << e.mouse.column << " row " << e.mouse.row << " buttons "
        << int(e.mouse.buttons) << " mods " << int(e.mouse.modifiers) << " action "
        << int(e.mouse.action) << "}";
    return;
  }
  *os << "key{char " << int(e.key.character) << " scan " << int(e.key.scanCode) << " vk 0x"
      << std::hex << int(e.key.virtualKey) << std::dec << " mods " << int(e.key.modifiers)
      << (e.key.grey ? " grey" : "") << (e.key.down ? "" : " up") << " U+" << std::hex
      << uint32_t(e.key.unicode) << std::dec << "}";
}

}  // namespace device

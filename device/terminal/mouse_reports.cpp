// xterm mouse reports (X10, SGR, urxvt) as console mouse events.

#include <algorithm>

#include "device/terminal/key_decoder_parts.h"

namespace device::decoding {

bool MouseState::Report(int code, int column, int row, bool sgr, bool release, InputEvent& event) {
  if (code < 0 || (code & 128)) return false;  // extra buttons are not a console's
  MouseEvent mouse;
  mouse.column = static_cast<uint16_t>(std::clamp(column - 1, 0, 65535));
  mouse.row = static_cast<uint16_t>(std::clamp(row - 1, 0, 65535));
  mouse.reportedX = static_cast<uint16_t>(std::clamp(column, 0, 65535));
  mouse.reportedY = static_cast<uint16_t>(std::clamp(row, 0, 65535));
  if (code & 4) mouse.modifiers |= kModShift;
  if (code & 8) mouse.modifiers |= kModAlt;
  if (code & 16) mouse.modifiers |= kModCtrl;
  int low = code & 3;
  static constexpr uint8_t kButtonBits[3] = {kMouseLeft, kMouseMiddle, kMouseRight};
  if (code & 64) {
    if (low > 1) return false;  // sideways wheel
    mouse.action = low == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
  } else if (code & 32) {
    mouse.action = MouseAction::Move;
  } else if (low == 3 && !sgr) {
    mouse.action = MouseAction::Release;
    buttons_ = 0;  // X10 does not say which button came up
  } else if (low == 3) {
    return false;
  } else if (release) {
    mouse.action = MouseAction::Release;
    buttons_ = static_cast<uint8_t>(buttons_ & ~kButtonBits[low]);
  } else {
    mouse.action = MouseAction::Press;
    buttons_ = static_cast<uint8_t>(buttons_ | kButtonBits[low]);
  }
  mouse.buttons = buttons_;
  event = InputEvent{};
  event.kind = InputKind::Mouse;
  event.mouse = mouse;
  return true;
}

}  // namespace device::decoding

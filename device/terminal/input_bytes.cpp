/*
 * Encodes one input event as terminal input, the reverse of what the key decoder does. InputBytes
 * picks KeyBytes or MouseBytes by the event's kind; both append to the caller's string without
 * clearing it, and a false result leaves that string as it was. No state is kept between calls, so
 * the caller tracks the held mouse buttons.
 */
#include "device/terminal/input_bytes.h"

#include "device/charset/cp437.h"
#include "device/terminal/key_decoder_parts.h"

namespace device {
namespace {

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4).
int ModifierParameter(uint8_t modifiers) {
  // Shift with Ctrl gives 1 + 1 + 4 = 6; a result of 1 means no modifier, and callers then leave
  // the parameter out.
  return 1 + ((modifiers & kModShift) ? 1 : 0) + ((modifiers & kModAlt) ? 2 : 0) +
         ((modifiers & kModCtrl) ? 4 : 0);
}

// Of the modifiers, only Alt shows on a character, and `down` is not looked at, so different
// events can give the same bytes. The caller has to decode them again to learn whether anything
// was lost.
bool KeyBytes(const KeyEvent& key, std::string& bytes) {
  // Comes before the general character case, which would send a plain tab and lose the Shift.
  if (key.unicode == '\t' && key.modifiers == kModShift) {
    bytes += "\x1b[Z";  // back tab
    return true;
  }
  if (key.unicode != 0) {
    if (key.modifiers & kModAlt) bytes += '\x1b';
    AppendUtf8(bytes, key.unicode);
    return true;
  }
  decoding::SequenceForm form{};
  int number = 0;
  uint8_t final = 0;
  if (!decoding::KeySequence(key.scanCode, key.virtualKey, key.grey, form, number, final)) {
    return false;
  }
  const int modifiers = ModifierParameter(key.modifiers);
  switch (form) {
    case decoding::SequenceForm::kTilde:
      bytes += "\x1b[" + std::to_string(number);
      if (modifiers > 1) bytes += ";" + std::to_string(modifiers);
      bytes += '~';
      return true;
    case decoding::SequenceForm::kLetter:
      // F1 to F4 alone are SS3 sequences, as xterm sends them; the others CSI.
      if (modifiers > 1) {
        // The 1 only fills the first parameter's place: final 'A' with Shift becomes ESC [ 1 ; 2
        // A.
        bytes += "\x1b[1;" + std::to_string(modifiers);
      } else {
        bytes += final >= 'P' && final <= 'S' ? "\x1bO" : "\x1b[";
      }
      bytes += static_cast<char>(final);
      return true;
    // This form has no place for a modifier parameter, so modifiers are dropped here.
    case decoding::SequenceForm::kLinuxConsole:
      bytes += "\x1b[[";
      bytes += static_cast<char>(final);
      return true;
  }
  return false;
}

// An SGR report: CSI < code ; column ; row M (press, motion, wheel) or m (release), the
// code's low bits the button (0 left, 1 middle, 2 right, 3 none), 4 Shift, 8 Alt, 16 Ctrl,
// 32 motion, 64 wheel.
bool MouseBytes(const MouseEvent& mouse, uint8_t buttonsBefore, std::string& bytes) {
  auto buttonCode = [](uint8_t bits) {
    if (bits & kMouseLeft) return 0;
    if (bits & kMouseMiddle) return 1;
    if (bits & kMouseRight) return 2;
    return 3;
  };
  int code = 0;
  switch (mouse.action) {
    case MouseAction::Press:
      // Only the newly pressed button counts: with left held and right added, the mask leaves
      // right, code 2. Release masks the other way round.
      code = buttonCode(static_cast<uint8_t>(mouse.buttons & ~buttonsBefore));
      break;
    case MouseAction::Release:
      code = buttonCode(static_cast<uint8_t>(buttonsBefore & ~mouse.buttons));
      break;
    case MouseAction::Move:
      // A drag with the left button gives 32, a move with no button 35.
      code = 32 + buttonCode(mouse.buttons);
      break;
    case MouseAction::WheelUp:
      code = 64;
      break;
    case MouseAction::WheelDown:
      code = 65;
      break;
  }
  if (mouse.modifiers & kModShift) code += 4;
  if (mouse.modifiers & kModAlt) code += 8;
  if (mouse.modifiers & kModCtrl) code += 16;
  // Events count cells from 0, reports from 1: releasing left with Ctrl at column 9, row 4 gives
  // ESC [ < 16 ; 10 ; 5 m.
  bytes += "\x1b[<" + std::to_string(code) + ";" + std::to_string(mouse.column + 1) + ";" +
           std::to_string(mouse.row + 1) + (mouse.action == MouseAction::Release ? "m" : "M");
  return true;
}

}  // namespace

bool InputBytes(const InputEvent& event, uint8_t buttonsBefore, std::string& bytes) {
  switch (event.kind) {
    case InputKind::Key:
      return KeyBytes(event.key, bytes);
    case InputKind::Mouse:
      return MouseBytes(event.mouse, buttonsBefore, bytes);
    case InputKind::Reply:
      return false;
  }
  return false;
}

}  // namespace device

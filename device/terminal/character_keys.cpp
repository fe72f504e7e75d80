// The keys of characters: where each one lies on a US keyboard (the keyboard table), and the
// Ctrl keys that type the control codes.

#include "device/charset/cp437.h"
#include "device/keyboard/pc_keyboard.h"
#include "device/terminal/key_decoder_parts.h"

namespace device::decoding {
namespace {

// Scan code, virtual key and Shift of a character on a US keyboard.
struct AsciiKey {
  uint8_t scanCode;
  uint8_t virtualKey;
  bool shift;
};

AsciiKey AsciiKeyOf(uint8_t c) {
  bool shift = false;
  const PcKey* key = PcKeyTyping(static_cast<char>(c), shift);
  if (key == nullptr) return {0, 0, false};
  return {key->scanCode, key->virtualKey, shift};
}

InputEvent KeyWith(uint8_t character, uint8_t scanCode, uint8_t virtualKey, uint8_t modifiers,
                   char32_t unicode) {
  InputEvent event;
  event.key.character = character;
  event.key.scanCode = scanCode;
  event.key.virtualKey = virtualKey;
  event.key.modifiers = modifiers;
  event.key.unicode = unicode;
  return event;
}

}  // namespace

InputEvent ByteKey(uint8_t c, uint8_t modifiers) {
  const uint8_t ctrl = static_cast<uint8_t>(modifiers | kModCtrl);
  switch (c) {
    case 0x00:  // Ctrl+2 (Ctrl+@)
      return KeyWith(0, scan::k2, vk::k2, ctrl, 0);
    case 0x08:
    case 0x7F:
      return KeyWith(8, scan::kBackspace, vk::kBackspace, modifiers, 8);
    case 0x09:
      return KeyWith(9, scan::kTab, vk::kTab, modifiers, 9);
    case 0x0A:  // Ctrl+Enter
      return KeyWith(10, scan::kEnter, vk::kEnter, ctrl, 10);
    case 0x0D:
      return KeyWith(13, scan::kEnter, vk::kEnter, modifiers, 13);
    case kEsc:
      return KeyWith(27, scan::kEscape, vk::kEscape, modifiers, 27);
    case 0x1C:  // Ctrl+Backslash
      return KeyWith(c, scan::kBackslash, vk::kBackslash, ctrl, c);
    case 0x1D:  // Ctrl+]
      return KeyWith(c, scan::kRightBracket, vk::kRightBracket, ctrl, c);
    case 0x1E:  // Ctrl+Shift+6 (Ctrl+^)
      return KeyWith(c, scan::k6, vk::k6, static_cast<uint8_t>(ctrl | kModShift), c);
    case 0x1F:  // Ctrl+- (Ctrl+_)
      return KeyWith(c, scan::kMinus, vk::kMinus, ctrl, c);
    default:
      break;
  }
  if (c < 0x20) {  // Ctrl+A .. Ctrl+Z
    AsciiKey letter = AsciiKeyOf(static_cast<uint8_t>('a' + c - 1));
    return KeyWith(c, letter.scanCode, letter.virtualKey, ctrl, c);
  }
  AsciiKey key = AsciiKeyOf(c);
  return KeyWith(c, key.scanCode, key.virtualKey,
                 static_cast<uint8_t>(modifiers | (key.shift ? kModShift : 0)), c);
}

InputEvent UnicodeKey(char32_t code, uint8_t modifiers) {
  uint8_t character = '?';
  UnicodeToCp437(code, character);
  return KeyWith(character, 0, 0, modifiers, code);
}

bool CodeKey(int code, uint8_t modifiers, InputEvent& event) {
  switch (code) {
    case 9:
    case 13:
    case kEsc:
      event = ByteKey(static_cast<uint8_t>(code), modifiers);
      return true;
    case 8:
    case 127:
      event = ByteKey(8, modifiers);
      return true;
    default:
      break;
  }
  if (code >= 0x20 && code < 0x7F) {
    uint8_t c = static_cast<uint8_t>(code);
    if ((modifiers & kModShift) && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
    if ((modifiers & kModCtrl) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      AsciiKey letter = AsciiKeyOf(c);
      event = KeyWith(static_cast<uint8_t>(c & 0x1F), letter.scanCode, letter.virtualKey, modifiers,
                      static_cast<char32_t>(c & 0x1F));
      return true;
    }
    event = ByteKey(c, modifiers);
    event.key.modifiers = static_cast<uint8_t>(event.key.modifiers | modifiers);
    return true;
  }
  if (code >= 0x80 && code < 0xE000) {  // the kitty protocol's own key numbers lie above
    event = UnicodeKey(static_cast<char32_t>(code), modifiers);
    return true;
  }
  return false;
}

}  // namespace device::decoding

/*
 * Turns keys of the device's keyboard table into the values that key messages carry, and text
 * typed on the host into code page characters. A key event is first identified by its USB usage;
 * the virtual key found there is then the index for a second table lookup, which gives the US
 * character. The functions keep no state: modifiers and Num Lock come in as arguments. The
 * assertions below let a virtual key from the table go into a message unchanged.
 */
#include "platform/win32/user32_keys.h"

#include "device/charset/cp437.h"
#include "device/charset/utf8.h"

namespace win32::keyboard {
namespace {

using device::PcKey;
namespace vk = device::vk;

// user32.h names the virtual keys as lib/ calls them; they are the keyboard table's.
static_assert(VK_CANCEL == vk::kBreak);
static_assert(VK_BACK == vk::kBackspace && VK_TAB == vk::kTab && VK_RETURN == vk::kEnter &&
              VK_RETURN == vk::kKeypadEnter && VK_ESCAPE == vk::kEscape && VK_SPACE == vk::kSpace);
// Both sides share one virtual key, so only the scan code and the extended bit can tell left from
// right.
static_assert(VK_SHIFT == vk::kLeftShift && VK_SHIFT == vk::kRightShift &&
              VK_CONTROL == vk::kLeftCtrl && VK_CONTROL == vk::kRightCtrl &&
              VK_MENU == vk::kLeftAlt && VK_MENU == vk::kRightAlt && VK_LWIN == vk::kLeftWindows &&
              VK_RWIN == vk::kRightWindows);
static_assert(VK_PAUSE == vk::kPause && VK_CAPITAL == vk::kCapsLock &&
              VK_SNAPSHOT == vk::kPrintScreen && VK_NUMLOCK == vk::kNumLock &&
              VK_SCROLL == vk::kScrollLock);
static_assert(VK_PRIOR == vk::kPageUp && VK_NEXT == vk::kPageDown && VK_END == vk::kEnd &&
              VK_HOME == vk::kHome && VK_LEFT == vk::kLeft && VK_UP == vk::kUp &&
              VK_RIGHT == vk::kRight && VK_DOWN == vk::kDown && VK_INSERT == vk::kInsert &&
              VK_DELETE == vk::kDelete);
static_assert(VK_NUMPAD0 == vk::kKeypad0 && VK_NUMPAD0 + 9 == vk::kKeypad9 &&
              VK_DECIMAL == vk::kKeypadPeriod && VK_MULTIPLY == vk::kKeypadAsterisk &&
              VK_ADD == vk::kKeypadPlus && VK_SUBTRACT == vk::kKeypadMinus &&
              VK_DIVIDE == vk::kKeypadSlash && VK_CLEAR == vk::kKeypad5WithoutNumLock);
static_assert(VK_F1 == vk::kF1 && VK_F4 == vk::kF4 && VK_F10 == vk::kF10 && VK_F11 == vk::kF11 &&
              VK_F12 == vk::kF12);
static_assert(VK_OEM_1 == vk::kSemicolon && VK_OEM_PLUS == vk::kEquals &&
              VK_OEM_COMMA == vk::kComma && VK_OEM_MINUS == vk::kMinus &&
              VK_OEM_PERIOD == vk::kPeriod && VK_OEM_2 == vk::kSlash && VK_OEM_3 == vk::kGrave &&
              VK_OEM_4 == vk::kLeftBracket && VK_OEM_5 == vk::kBackslash &&
              VK_OEM_6 == vk::kRightBracket && VK_OEM_7 == vk::kApostrophe);
// VK_OEM_5 names two keys, this one and the backslash, so a lookup by virtual key cannot tell
// which was pressed.
static_assert(VK_OEM_102 == vk::kNonUsBackslash && VK_APPS == vk::kApplication &&
              VK_ABNT_C1 == vk::kInternational1 && VK_OEM_5 == vk::kInternational3);

bool IsLetter(const PcKey& key) {
  return key.character >= 'a' && key.character <= 'z';
}

// What Ctrl makes of the key's character: the control codes of letters, of [ \ ] and of the
// keys of @ ^ _ (2, 6 and -), a line feed for Enter, DEL for Backspace; Esc, space and the
// keypad keep theirs; none for the rest.
std::optional<uint8_t> CtrlCharacter(const PcKey& key) {
  const char c = key.character;
  if (IsLetter(key)) return static_cast<uint8_t>(c - 'a' + 1);
  // Must come before the switch: the keypad's minus stays '-' here, where the main row's becomes
  // 0x1F.
  if (device::IsKeypadKey(key)) return static_cast<uint8_t>(c);
  switch (c) {
    case '[':
    case '\\':
    case ']':
      // The low five bits are the control code: '[' is 0x5B and gives 0x1B.
      return static_cast<uint8_t>(c & 0x1F);
    case '2':  // Ctrl+@
      // A real character with code zero, which is why "no character" needs an empty optional.
      return 0x00;
    case '6':  // Ctrl+^
      return 0x1E;
    case '-':  // Ctrl+_
      return 0x1F;
    case '\r':
      return '\n';
    case '\b':
      return 0x7F;
    case '\x1B':
    case ' ':
      return static_cast<uint8_t>(c);
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace

KeyIdentity IdentifyKey(uint16_t usage, bool numLock) {
  const PcKey* key = device::PcKeyWithUsage(usage);
  // Virtual key 0 makes PostKey drop the event.
  if (key == nullptr) return KeyIdentity{0, 0, false};
  // Num Lock changes only the virtual key: keypad 5 is VK_NUMPAD0 + 5 with it and VK_CLEAR
  // without.
  return KeyIdentity{numLock ? key->virtualKey : key->virtualKeyWithoutNumLock, key->scanCode,
                     key->grey};
}

std::optional<uint8_t> UsCharacter(BYTE vk, uint16_t modifiers) {
  if (vk == VK_CANCEL) return 3;
  const PcKey* key = device::PcKeyWithVirtualKey(vk);
  if (key == nullptr) return std::nullopt;
  // Ctrl is settled before Shift and Caps Lock are looked at, so Ctrl+Shift+A is 1, just as Ctrl+A
  // is.
  if ((modifiers & device::kModCtrl) != 0) return CtrlCharacter(*key);
  bool shift = (modifiers & device::kModShift) != 0;
  // Caps Lock inverts Shift, so both together give a lower-case letter; digits and punctuation
  // ignore it.
  if (IsLetter(*key) && (modifiers & device::kModCaps) != 0) shift = !shift;
  const char c = shift ? key->shifted : key->character;
  if (c == 0) return std::nullopt;
  return static_cast<uint8_t>(c);
}

KeyCharacters CodePageCharacters(std::string_view typed) {
  KeyCharacters characters;
  while (!typed.empty()) {
    char32_t code = 0;
    size_t length = device::DecodeUtf8(typed, code);
    uint8_t character = '?';
    if (length == 0) {
      // Skipping one byte keeps the loop advancing and resumes at the next: 'a', 0xFF, 'b' becomes
      // "a?b".
      length = 1;  // a byte that is no UTF-8
    } else if (code < 0x20 || code == 0x7F) {
      character = static_cast<uint8_t>(code);  // a control code, not the glyph of one
    } else {
      device::UnicodeToCp437(code, character);
    }
    // Add ignores whatever comes after the seventh character.
    characters.Add(character);
    typed.remove_prefix(length);
  }
  return characters;
}

uint16_t UsBaseCharacter(BYTE vk) {
  const PcKey* key = device::PcKeyWithVirtualKey(vk);
  // Going through unsigned char keeps a code above 0x7F from being sign-extended into a large
  // 16-bit value.
  return key == nullptr ? 0 : static_cast<uint16_t>(static_cast<unsigned char>(key->character));
}

LPARAM KeyMessageParameter(const KeyIdentity& key, bool altHeld, bool wasDown, bool keyUp) {
  // The repeat count is always 1. Scan code 0x48, extended and released without Alt, gives
  // 0xC1480001.
  uint32_t value = 1u | (uint32_t{key.scanCode} << 16);
  if (key.extended) value |= 1u << 24;
  if (altHeld) value |= static_cast<uint32_t>(KEY_ALT_HELD);
  if (wasDown) value |= 1u << 30;
  if (keyUp) value |= 1u << 31;
  return static_cast<LPARAM>(value);
}

}  // namespace win32::keyboard

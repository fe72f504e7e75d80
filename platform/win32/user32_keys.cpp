/*
 * Translates a device key into what a Win32 key message carries: virtual key, character and
 * lParam. PostKey in user32_input.cpp first calls IdentifyKey, may then replace the virtual key
 * for another layout or for Ctrl+Pause, and passes the result to UsCharacter and
 * KeyMessageParameter. The functions keep no state, working from their arguments and the device's
 * key table. The assertions stop the build when the constants of user32.h and that table disagree.
 */
#include "platform/win32/user32_keys.h"

namespace win32::keyboard {
namespace {

using device::PcKey;
namespace vk = device::vk;

// user32.h names the virtual keys as lib/ calls them; they are the keyboard table's.
static_assert(VK_CANCEL == vk::kBreak);
static_assert(VK_BACK == vk::kBackspace && VK_TAB == vk::kTab && VK_RETURN == vk::kEnter &&
              VK_RETURN == vk::kKeypadEnter && VK_ESCAPE == vk::kEscape && VK_SPACE == vk::kSpace);
// Left and right Shift, Ctrl and Alt share one virtual key, so a table indexed by virtual key
// cannot tell the sides apart; the Windows keys can be told apart.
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
// Only the ends of the keypad digits are compared, 0x60 and 0x69.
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

bool IsLetter(const PcKey& key) {
  return key.character >= 'a' && key.character <= 'z';
}

// What Ctrl makes of the key's character: the control codes of letters and [ \ ], a line
// feed for Enter, DEL for Backspace; Esc, space and the keypad keep theirs; 0 for the rest.
uint16_t CtrlCharacter(const PcKey& key) {
  const char c = key.character;
  // Letters count from 1, so Ctrl+C gives 3.
  if (IsLetter(key)) return static_cast<uint16_t>(c - 'a' + 1);
  switch (c) {
    case '[':
    case '\\':
    case ']':
      // Keeps the low five bits: '[' is 0x5B and becomes 0x1B.
      return static_cast<uint16_t>(c & 0x1F);
    case '\r':
      return '\n';
    case '\b':
      return 0x7F;
    case '\x1B':
    case ' ':
      return static_cast<uint16_t>(c);
    default:
      break;
  }
  return device::IsKeypadKey(key) ? static_cast<uint16_t>(c) : 0;
}

}  // namespace

// An unknown usage gives virtual key 0, on which PostKey drops the event.
KeyIdentity IdentifyKey(uint16_t usage, bool numLock) {
  const PcKey* key = device::PcKeyWithUsage(usage);
  if (key == nullptr) return KeyIdentity{0, 0, false};
  // Num Lock changes the virtual key but not the scan code: without it keypad 5 is VK_CLEAR.
  return KeyIdentity{numLock ? key->virtualKey : key->virtualKeyWithoutNumLock, key->scanCode,
                     key->grey};
}

uint16_t UsCharacter(BYTE vk, uint16_t modifiers) {
  // Break is answered before the modifiers are looked at, with the same character as Ctrl+C.
  if (vk == VK_CANCEL) return 3;
  const PcKey* key = device::PcKeyWithVirtualKey(vk);
  if (key == nullptr) return 0;
  // Ctrl comes before Shift and Caps Lock, so Ctrl+Shift+C also gives 3.
  if ((modifiers & device::kModCtrl) != 0) return CtrlCharacter(*key);
  bool shift = (modifiers & device::kModShift) != 0;
  // Caps Lock reverses Shift for letters alone: with both, A gives 'a', while 1 still follows
  // Shift.
  if (IsLetter(*key) && (modifiers & device::kModCaps) != 0) shift = !shift;
  return static_cast<uint16_t>(static_cast<unsigned char>(shift ? key->shifted : key->character));
}

// PostKey compares this with the host layout's character: 'a' on the key that is Q here marks
// another layout.
uint16_t UsBaseCharacter(BYTE vk) {
  const PcKey* key = device::PcKeyWithVirtualKey(vk);
  return key == nullptr ? 0 : static_cast<uint16_t>(static_cast<unsigned char>(key->character));
}

// The low word is a repeat count of 1, with the scan code above it. For scan code 0x1E without
// Alt, a first press gives 0x001E0001 and a release, which PostKey passes as wasDown, gives
// 0xC01E0001.
LPARAM KeyMessageParameter(const KeyIdentity& key, bool altHeld, bool wasDown, bool keyUp) {
  uint32_t value = 1u | (uint32_t{key.scanCode} << 16);
  if (key.extended) value |= 1u << 24;
  if (altHeld) value |= static_cast<uint32_t>(KEY_ALT_HELD);
  if (wasDown) value |= 1u << 30;
  if (keyUp) value |= 1u << 31;
  return static_cast<LPARAM>(value);
}

}  // namespace win32::keyboard

#pragma once
// Private to user32: keys of the PC keyboard (device/keyboard) as the window manager reports
// them: the virtual key and set-1 scan code of a key position (a USB HID usage), the
// character a key makes on the US layout, and the characters of the user's layout in the
// program's code page.

#include <cstdint>
#include <optional>
#include <string_view>

#include "device/keyboard/pc_keyboard.h"
#include "platform/win32/user32.h"

namespace win32::keyboard {

struct KeyIdentity {
  BYTE virtualKey;  // 0: a key the system does not report
  BYTE scanCode;    // PC scan code set 1
  bool extended;    // a grey key (E0 prefix)
};

// Ctrl+Pause.
constexpr KeyIdentity kBreakKey = {VK_CANCEL, device::scan::kBreak, true};

// The key at a USB usage. Without Num Lock the keypad's digits are the cursor keys.
KeyIdentity IdentifyKey(uint16_t usage, bool numLock);

// The character a key-down makes on the US layout with the modifiers (device kMod*): Shift
// and Caps Lock for letters, Shift for digits and punctuation, the control codes with Ctrl
// (Ctrl+letter 1 to 26, Ctrl+[ \ ] 27 to 29, Ctrl+2 0, Ctrl+6 30, Ctrl+- 31, with or without
// Shift), Ctrl+Break 3; none when the key makes none.
std::optional<uint8_t> UsCharacter(BYTE virtualKey, uint16_t modifiers);

// The character the US layout puts on the key, without modifiers (lower-case letters).
uint16_t UsBaseCharacter(BYTE virtualKey);

// The characters a key-down makes, in the program's code page (437), in order.
struct KeyCharacters {
  uint8_t count = 0;
  uint8_t codes[7] = {};
  void Add(uint8_t code) {
    if (count < sizeof codes) codes[count++] = code;
  }
};

// What the user's layout typed (UTF-8) in the program's code page; a character the code page
// lacks is a question mark, as the system writes one it cannot convert.
KeyCharacters CodePageCharacters(std::string_view typed);

// lParam of a key message: repeat count, scan code, extended bit, Alt held, previous
// state, transition.
LPARAM KeyMessageParameter(const KeyIdentity& key, bool altHeld, bool wasDown, bool keyUp);

}  // namespace win32::keyboard

// The keyboard table holds together (every key found again by what names it, the keypad
// beside the cursor keys, the layout typing each character once), and the two readers of
// it, the terminal's key decoder and the window manager's key translation, give every
// character the same key.

#include "device/keyboard/pc_keyboard.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "device/display/display.h"
#include "device/terminal/key_decoder.h"
#include "platform/win32/user32_keys.h"

namespace karn::testing {
namespace {

using device::PcKey;
using device::PcKeys;

const PcKey* KeyAtScanCode(uint8_t scanCode, bool grey) {
  for (const PcKey& key : PcKeys()) {
    if (key.scanCode == scanCode && key.grey == grey) return &key;
  }
  return nullptr;
}

TEST(KeyboardTable, EveryKeyIsFoundAgainByItsUsageScanCodeAndVirtualKey) {
  std::set<uint8_t> usages;
  std::set<std::pair<uint8_t, bool>> scanCodes;
  // Keys that share a virtual key with an earlier one: the right-hand twins, keypad Enter, and
  // the yen key, which Japanese keyboards report as the backslash.
  const std::set<uint8_t> twins = {device::usage::kKeypadEnter, device::usage::kRightCtrl,
                                   device::usage::kRightShift, device::usage::kRightAlt,
                                   device::usage::kInternational3};
  for (const PcKey& key : PcKeys()) {
    SCOPED_TRACE(::testing::Message() << "usage 0x" << std::hex << int(key.usage));
    EXPECT_TRUE(usages.insert(key.usage).second) << "a second key at this usage";
    EXPECT_TRUE(scanCodes.insert({key.scanCode, key.grey}).second) << "scan code taken";
    EXPECT_NE(key.scanCode, 0);
    EXPECT_NE(key.virtualKey, 0);
    EXPECT_EQ(device::PcKeyWithUsage(key.usage), &key);
    EXPECT_EQ(KeyAtScanCode(key.scanCode, key.grey), &key);
    const PcKey* byVirtualKey = device::PcKeyWithVirtualKey(key.virtualKey);
    ASSERT_NE(byVirtualKey, nullptr);
    if (twins.count(key.usage) != 0) {
      EXPECT_LT(byVirtualKey->usage, key.usage);
    } else {
      EXPECT_EQ(byVirtualKey, &key) << "virtual key 0x" << std::hex << int(key.virtualKey);
    }
  }
  EXPECT_EQ(device::PcKeyWithUsage(0x32), nullptr);  // the non-US # key is not on this one
}

// Letters and digits are their own virtual keys; without Num Lock the keypad is the cursor
// block (the grey key at the same scan code), its 5 the Clear key.
TEST(KeyboardTable, VirtualKeysFollowTheCharactersAndTheKeypadTheCursorKeys) {
  int keypadKeys = 0;
  for (const PcKey& key : PcKeys()) {
    SCOPED_TRACE(::testing::Message() << "usage 0x" << std::hex << int(key.usage));
    const char c = key.character;
    if (c >= 'a' && c <= 'z') {
      EXPECT_EQ(key.virtualKey, c - 'a' + 'A');
      EXPECT_EQ(key.shifted, c - 'a' + 'A');
    } else if (c >= '0' && c <= '9' && !device::IsKeypadKey(key)) {
      EXPECT_EQ(key.virtualKey, c);
    }
    if (key.virtualKeyWithoutNumLock == key.virtualKey) continue;
    ++keypadKeys;
    EXPECT_TRUE(device::IsKeypadKey(key));
    EXPECT_FALSE(key.grey);
    const PcKey* cursorKey = KeyAtScanCode(key.scanCode, true);
    if (key.usage == device::usage::kKeypad5) {
      EXPECT_EQ(cursorKey, nullptr);
      EXPECT_EQ(key.virtualKeyWithoutNumLock, device::vk::kKeypad5WithoutNumLock);
    } else {
      ASSERT_NE(cursorKey, nullptr);
      EXPECT_EQ(key.virtualKeyWithoutNumLock, cursorKey->virtualKey);
    }
  }
  EXPECT_EQ(keypadKeys, 11);  // 0 to 9 and the point
}

// Each printable ASCII character is on one key of the main block, alone or with Shift.
TEST(KeyboardTable, TheUsLayoutTypesEveryPrintableCharacterOnOneKey) {
  std::map<char, int> keysTyping;
  for (const PcKey& key : PcKeys()) {
    if (device::IsKeypadKey(key)) continue;
    if (key.character >= 0x20) ++keysTyping[key.character];
    if (key.shifted >= 0x20 && key.shifted != key.character) ++keysTyping[key.shifted];
  }
  for (char c = 0x20; c < 0x7F; ++c) {
    SCOPED_TRACE(::testing::Message() << "'" << c << "'");
    EXPECT_EQ(keysTyping[c], 1);
    bool shift = true;
    const PcKey* key = device::PcKeyTyping(c, shift);
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(device::IsKeypadKey(*key));
    EXPECT_EQ(shift ? key->shifted : key->character, c);
    EXPECT_EQ(shift, c != key->character);
  }
  EXPECT_EQ(keysTyping.size(), 0x7F - 0x20u);
}

// A byte typed in a terminal and the same key pressed in a window: the decoder's scan code
// and virtual key are the ones the window manager reports for that key's position, and the
// window manager makes the decoder's character of them.
TEST(KeyboardTable, TheTerminalAndTheWindowManagerGiveEachCharacterTheSameKey) {
  for (int byte = 0; byte < 0x80; ++byte) {
    SCOPED_TRACE(::testing::Message() << "byte 0x" << std::hex << byte);
    device::KeyDecoder decoder;
    const uint8_t b = static_cast<uint8_t>(byte);
    decoder.Feed(&b, 1, 0);
    device::InputEvent event;
    ASSERT_TRUE(decoder.Next(event, device::KeyDecoder::kEscapeTimeoutMs));
    ASSERT_EQ(event.kind, device::InputKind::Key);
    const device::KeyEvent& key = event.key;
    const PcKey* position = KeyAtScanCode(key.scanCode, key.grey);
    ASSERT_NE(position, nullptr) << "scan code " << int(key.scanCode);
    const win32::keyboard::KeyIdentity identity =
        win32::keyboard::IdentifyKey(position->usage, /*numLock=*/true);
    EXPECT_EQ(identity.virtualKey, key.virtualKey);
    EXPECT_EQ(identity.scanCode, key.scanCode);
    EXPECT_EQ(identity.extended, key.grey);
    EXPECT_EQ(win32::keyboard::UsCharacter(identity.virtualKey, key.modifiers), key.character);
  }
}

}  // namespace
}  // namespace karn::testing

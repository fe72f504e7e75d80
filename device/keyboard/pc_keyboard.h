#pragma once
// The PC keyboard with the US layout (and the keys US keyboards lack) in every numbering the
// system meets: the USB usage a
// display host reports a key by, the set-1 scan code and the Windows virtual key that the
// OS/2 and Win32 services hand out, and the characters the US layout types. Every key is
// written once, in pc_keys.def; the constants and the table here are made from that list.

#include <cstdint>
#include <span>

namespace device {

// Modifier bits of key and mouse events. A terminal reports Shift, Ctrl and Alt only, and
// does not tell left from right.
constexpr uint8_t kModShift = 0x01;
constexpr uint8_t kModCtrl = 0x02;
constexpr uint8_t kModAlt = 0x04;   // either Alt key
constexpr uint8_t kModCaps = 0x08;  // Caps Lock on
constexpr uint8_t kModNum = 0x10;   // Num Lock on
// AltGr held: the right Alt of a layout that types a third character with it (Ctrl+Alt on
// the PC). Not a kModAlt as well.
constexpr uint8_t kModAltGr = 0x20;

struct PcKey {
  uint8_t usage;       // USB HID keyboard usage
  uint8_t scanCode;    // PC set-1 make code
  bool grey;           // its codes follow E0 (the Win32 extended key)
  uint8_t virtualKey;  // Windows virtual key; the keypad's with Num Lock on
  uint8_t virtualKeyWithoutNumLock;
  char character;  // what the US layout types with the key, 0 for none
  char shifted;    // ... with Shift
};

// The keys' USB usages, scan codes and virtual keys by name: usage::kA, scan::kA, vk::kA.
// The keypad's digits and point also have vk::kKeypad7WithoutNumLock and so on.
namespace usage {
#define PC_KEY(name, usage, scan, grey, vk, character, shifted) constexpr uint8_t k##name = usage;
#define PC_KEYPAD_KEY(name, usage, scan, vk, vkWithoutNumLock, character) \
  constexpr uint8_t k##name = usage;
#include "device/keyboard/pc_keys.def"
#undef PC_KEY
#undef PC_KEYPAD_KEY
}  // namespace usage

namespace scan {
#define PC_KEY(name, usage, scan, grey, vk, character, shifted) constexpr uint8_t k##name = scan;
#define PC_KEYPAD_KEY(name, usage, scan, vk, vkWithoutNumLock, character) \
  constexpr uint8_t k##name = scan;
#include "device/keyboard/pc_keys.def"
#undef PC_KEY
#undef PC_KEYPAD_KEY
// Ctrl+Pause is Break, sent as the grey Scroll Lock (E0 46).
constexpr uint8_t kBreak = kScrollLock;
}  // namespace scan

namespace vk {
#define PC_KEY(name, usage, scan, grey, vk, character, shifted) constexpr uint8_t k##name = vk;
#define PC_KEYPAD_KEY(name, usage, scan, vk, vkWithoutNumLock, character) \
  constexpr uint8_t k##name = vk;                                         \
  constexpr uint8_t k##name##WithoutNumLock = vkWithoutNumLock;
#include "device/keyboard/pc_keys.def"
#undef PC_KEY
#undef PC_KEYPAD_KEY
// Ctrl+Pause is Break (VK_CANCEL).
constexpr uint8_t kBreak = 0x03;
}  // namespace vk

// Every key, in USB usage order.
std::span<const PcKey> PcKeys();

// The key at a USB usage; nullptr for a usage the table does not hold.
const PcKey* PcKeyWithUsage(uint16_t usage);

// The first key (in usage order) with this virtual key: the main block's Enter, the left
// Shift; nullptr for none.
const PcKey* PcKeyWithVirtualKey(uint8_t virtualKey);

// The key of the main block that types `character` on the US layout, and whether Shift is
// held for it; nullptr when no key types it.
const PcKey* PcKeyTyping(char character, bool& shift);

// One of the keys of the numeric keypad (the grey / and Enter included, Num Lock not).
bool IsKeypadKey(const PcKey& key);

}  // namespace device

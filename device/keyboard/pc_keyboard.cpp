#include "device/keyboard/pc_keyboard.h"

namespace device {
namespace {

constexpr PcKey kPcKeys[] = {
#define PC_KEY(name, usage, scan, grey, vk, character, shifted) \
  {usage, scan, grey, vk, vk, character, shifted},
#define PC_KEYPAD_KEY(name, usage, scan, vk, vkWithoutNumLock, character) \
  {usage, scan, false, vk, vkWithoutNumLock, character, character},
#include "device/keyboard/pc_keys.def"
#undef PC_KEY
#undef PC_KEYPAD_KEY
};

}  // namespace

std::span<const PcKey> PcKeys() {
  return kPcKeys;
}

const PcKey* PcKeyWithUsage(uint16_t usage) {
  for (const PcKey& key : kPcKeys) {
    if (key.usage == usage) return &key;
  }
  return nullptr;
}

const PcKey* PcKeyWithVirtualKey(uint8_t virtualKey) {
  for (const PcKey& key : kPcKeys) {
    if (key.virtualKey == virtualKey) return &key;
  }
  return nullptr;
}

const PcKey* PcKeyTyping(char character, bool& shift) {
  if (character == 0) return nullptr;
  for (const PcKey& key : kPcKeys) {
    if (IsKeypadKey(key)) continue;
    if (key.character == character || key.shifted == character) {
      shift = key.character != character;
      return &key;
    }
  }
  return nullptr;
}

bool IsKeypadKey(const PcKey& key) {
  return key.usage >= usage::kKeypadSlash && key.usage <= usage::kKeypadPeriod;
}

}  // namespace device

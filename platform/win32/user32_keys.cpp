#include "platform/win32/user32_keys.h"

#include "device/display/display.h"

namespace win32::keyboard {
namespace {

struct UsageEntry {
  uint16_t usage;
  KeyIdentity key;
};

// Usages 4 to 29 are the letters A to Z, 30 to 39 the digits 1 to 9 and 0 (below).
constexpr BYTE kLetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

constexpr UsageEntry kOtherKeys[] = {
    {40, {VK_RETURN, 0x1C, false}},     {41, {VK_ESCAPE, 0x01, false}},
    {42, {VK_BACK, 0x0E, false}},       {43, {VK_TAB, 0x0F, false}},
    {44, {VK_SPACE, 0x39, false}},      {45, {VK_OEM_MINUS, 0x0C, false}},
    {46, {VK_OEM_PLUS, 0x0D, false}},   {47, {VK_OEM_4, 0x1A, false}},
    {48, {VK_OEM_6, 0x1B, false}},      {49, {VK_OEM_5, 0x2B, false}},
    {51, {VK_OEM_1, 0x27, false}},      {52, {VK_OEM_7, 0x28, false}},
    {53, {VK_OEM_3, 0x29, false}},      {54, {VK_OEM_COMMA, 0x33, false}},
    {55, {VK_OEM_PERIOD, 0x34, false}}, {56, {VK_OEM_2, 0x35, false}},
    {57, {VK_CAPITAL, 0x3A, false}},    {68, {VK_F11, 0x57, false}},
    {69, {VK_F12, 0x58, false}},        {70, {VK_SNAPSHOT, 0x37, true}},
    {71, {VK_SCROLL, 0x46, false}},     {72, {VK_PAUSE, 0x45, false}},
    {73, {VK_INSERT, 0x52, true}},      {74, {VK_HOME, 0x47, true}},
    {75, {VK_PRIOR, 0x49, true}},       {76, {VK_DELETE, 0x53, true}},
    {77, {VK_END, 0x4F, true}},         {78, {VK_NEXT, 0x51, true}},
    {79, {VK_RIGHT, 0x4D, true}},       {80, {VK_LEFT, 0x4B, true}},
    {81, {VK_DOWN, 0x50, true}},        {82, {VK_UP, 0x48, true}},
    {83, {VK_NUMLOCK, 0x45, true}},     {84, {VK_DIVIDE, 0x35, true}},
    {85, {VK_MULTIPLY, 0x37, false}},   {86, {VK_SUBTRACT, 0x4A, false}},
    {87, {VK_ADD, 0x4E, false}},        {88, {VK_RETURN, 0x1C, true}},
    {224, {VK_CONTROL, 0x1D, false}},   {225, {VK_SHIFT, 0x2A, false}},
    {226, {VK_MENU, 0x38, false}},      {227, {VK_LWIN, 0x5B, true}},
    {228, {VK_CONTROL, 0x1D, true}},    {229, {VK_SHIFT, 0x36, false}},
    {230, {VK_MENU, 0x38, true}},       {231, {VK_RWIN, 0x5C, true}},
};

// The keypad, usages 89 (1) to 99 (.): scan codes, and the virtual keys with and without
// Num Lock.
constexpr BYTE kPadScanCodes[11] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D,
                                    0x47, 0x48, 0x49, 0x52, 0x53};
constexpr BYTE kPadNumberKeys[11] = {VK_NUMPAD0 + 1, VK_NUMPAD0 + 2, VK_NUMPAD0 + 3, VK_NUMPAD0 + 4,
                                     VK_NUMPAD0 + 5, VK_NUMPAD0 + 6, VK_NUMPAD0 + 7, VK_NUMPAD0 + 8,
                                     VK_NUMPAD0 + 9, VK_NUMPAD0,     VK_DECIMAL};
constexpr BYTE kPadCursorKeys[11] = {VK_END,  VK_DOWN, VK_NEXT,  VK_LEFT,   VK_CLEAR, VK_RIGHT,
                                     VK_HOME, VK_UP,   VK_PRIOR, VK_INSERT, VK_DELETE};

// Digits and punctuation with and without Shift on the US layout.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";
struct Punctuation {
  BYTE virtualKey;
  char plain;
  char shifted;
};
constexpr Punctuation kPunctuation[] = {
    {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PLUS, '=', '+'}, {VK_OEM_4, '[', '{'},
    {VK_OEM_6, ']', '}'},      {VK_OEM_5, '\\', '|'},   {VK_OEM_1, ';', ':'},
    {VK_OEM_7, '\'', '"'},     {VK_OEM_3, '`', '~'},    {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
};

}  // namespace

KeyIdentity IdentifyKey(uint16_t usage, bool numLock) {
  if (usage >= 4 && usage <= 29) {
    return KeyIdentity{static_cast<BYTE>('A' + usage - 4), kLetterScanCodes[usage - 4], false};
  }
  if (usage >= 30 && usage <= 39) {
    const BYTE digit = usage == 39 ? '0' : static_cast<BYTE>('1' + usage - 30);
    return KeyIdentity{digit, static_cast<BYTE>(usage - 28), false};
  }
  if (usage >= 58 && usage <= 67) {  // F1 to F10
    return KeyIdentity{static_cast<BYTE>(VK_F1 + usage - 58), static_cast<BYTE>(0x3B + usage - 58),
                       false};
  }
  if (usage >= 89 && usage <= 99) {
    const int i = usage - 89;
    return KeyIdentity{numLock ? kPadNumberKeys[i] : kPadCursorKeys[i], kPadScanCodes[i], false};
  }
  for (const UsageEntry& entry : kOtherKeys) {
    if (entry.usage == usage) return entry.key;
  }
  return KeyIdentity{0, 0, false};
}

uint16_t UsCharacter(BYTE vk, uint16_t modifiers) {
  const bool shift = (modifiers & device::kModShift) != 0;
  const bool ctrl = (modifiers & device::kModCtrl) != 0;
  const bool caps = (modifiers & device::kModCaps) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<uint16_t>(vk - 'A' + 1);
    return static_cast<uint16_t>(shift != caps ? vk : vk - 'A' + 'a');
  }
  switch (vk) {
    case VK_CANCEL:
      return 3;
    case VK_ESCAPE:
      return 27;
    case VK_RETURN:
      return ctrl ? 10 : 13;
    case VK_TAB:
      return ctrl ? 0 : 9;
    case VK_BACK:
      return ctrl ? 127 : 8;
    case VK_SPACE:
      return ' ';
    default:
      break;
  }
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<uint16_t>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_DECIMAL:
      return '.';
    case VK_MULTIPLY:
      return '*';
    case VK_ADD:
      return '+';
    case VK_SUBTRACT:
      return '-';
    case VK_DIVIDE:
      return '/';
    default:
      break;
  }
  if (ctrl) {
    if (vk == VK_OEM_4) return 27;
    if (vk == VK_OEM_5) return 28;
    if (vk == VK_OEM_6) return 29;
    return 0;
  }
  if (vk >= '0' && vk <= '9') return static_cast<uint16_t>(shift ? kShiftedDigits[vk - '0'] : vk);
  for (const Punctuation& p : kPunctuation) {
    if (p.virtualKey == vk) return static_cast<uint16_t>(shift ? p.shifted : p.plain);
  }
  return 0;
}

uint16_t UsBaseCharacter(BYTE vk) {
  if (vk >= 'A' && vk <= 'Z') return static_cast<uint16_t>(vk - 'A' + 'a');
  if ((vk >= '0' && vk <= '9') || vk == VK_SPACE) return vk;
  for (const Punctuation& p : kPunctuation) {
    if (p.virtualKey == vk) return static_cast<uint16_t>(p.plain);
  }
  return 0;
}

LPARAM KeyMessageParameter(const KeyIdentity& key, bool altHeld, bool wasDown, bool keyUp) {
  uint32_t value = 1u | (uint32_t{key.scanCode} << 16);
  if (key.extended) value |= 1u << 24;
  if (altHeld) value |= static_cast<uint32_t>(KEY_ALT_HELD);
  if (wasDown) value |= 1u << 30;
  if (keyUp) value |= 1u << 31;
  return static_cast<LPARAM>(value);
}

}  // namespace win32::keyboard

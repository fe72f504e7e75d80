#pragma once
// Input events decoded from a terminal, in the terms of a PC keyboard and a console mouse.
//
// A key event carries what both the OS/2 keyboard services and a Win32 console input record
// need: the character (CP437, 0 when the key has none), the PC set-1 scan code (make code),
// the Windows virtual key code, the modifier keys held, whether the key is one of the
// separate grey keys (the Win32 "enhanced key"), and down or up. Terminals only report key
// presses, so decoded keys are always down; `down` exists for consumers that build key-up
// records of their own.

#include <cstdint>

namespace device {

// Modifier bits of KeyEvent::modifiers and MouseEvent::modifiers. A terminal does not tell
// the left Alt from the right one: Alt is reported as the left Alt.
constexpr uint8_t kModShift = 0x01;
constexpr uint8_t kModCtrl = 0x02;
constexpr uint8_t kModAlt = 0x04;

struct KeyEvent {
  uint8_t character = 0;   // CP437 character; 0 for keys without one (arrows, F-keys)
  uint8_t scanCode = 0;    // PC set-1 make code; 0 for characters no US key produces
  uint8_t virtualKey = 0;  // Windows virtual key code; 0 when there is none
  uint8_t modifiers = 0;   // kMod* bits
  bool grey = false;       // one of the separate grey keys (cursor block, Ins/Del/Home/...)
  bool down = true;
  char32_t unicode = 0;  // the character as typed, 0 for keys without one
  bool operator==(const KeyEvent&) const = default;
};

// Mouse buttons in MouseEvent::buttons, the bit order of a Win32 console mouse record.
constexpr uint8_t kMouseLeft = 0x01;
constexpr uint8_t kMouseRight = 0x02;
constexpr uint8_t kMouseMiddle = 0x04;

enum class MouseAction : uint8_t { Press, Release, Move, WheelUp, WheelDown };

struct MouseEvent {
  uint16_t column = 0;  // 0-based cell
  uint16_t row = 0;
  uint8_t buttons = 0;  // buttons held after this event (kMouse* bits)
  uint8_t modifiers = 0;
  MouseAction action = MouseAction::Move;
  bool operator==(const MouseEvent&) const = default;
};

enum class InputKind : uint8_t { Key, Mouse };

struct InputEvent {
  InputKind kind = InputKind::Key;
  KeyEvent key;      // when kind is Key
  MouseEvent mouse;  // when kind is Mouse
  bool operator==(const InputEvent&) const = default;
};

// PC set-1 scan codes the decoder produces for keys without a character.
namespace scan {
constexpr uint8_t kEscape = 1;
constexpr uint8_t kBackspace = 14;
constexpr uint8_t kTab = 15;
constexpr uint8_t kEnter = 28;
constexpr uint8_t kSpace = 57;
constexpr uint8_t kF1 = 59;  // F1 .. F10 are 59 .. 68
constexpr uint8_t kF10 = 68;
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPageUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kKeypad5 = 76;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPageDown = 81;
constexpr uint8_t kInsert = 82;
constexpr uint8_t kDelete = 83;
constexpr uint8_t kF11 = 87;
constexpr uint8_t kF12 = 88;
}  // namespace scan

// Windows virtual key codes the decoder produces.
namespace vk {
constexpr uint8_t kBack = 0x08;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kClear = 0x0C;
constexpr uint8_t kReturn = 0x0D;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kSpace = 0x20;
constexpr uint8_t kPrior = 0x21;
constexpr uint8_t kNext = 0x22;
constexpr uint8_t kEnd = 0x23;
constexpr uint8_t kHome = 0x24;
constexpr uint8_t kLeft = 0x25;
constexpr uint8_t kUp = 0x26;
constexpr uint8_t kRight = 0x27;
constexpr uint8_t kDown = 0x28;
constexpr uint8_t kInsert = 0x2D;
constexpr uint8_t kDelete = 0x2E;
constexpr uint8_t kF1 = 0x70;  // F1 .. F12 are 0x70 .. 0x7B
}  // namespace vk

}  // namespace device

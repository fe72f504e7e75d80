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

// PC set-1 scan codes (make codes) of a US keyboard.
namespace scan {
constexpr uint8_t kEscape = 1;
constexpr uint8_t k1 = 2;  // the digit row: 1 .. 9 are 2 .. 10
constexpr uint8_t k2 = 3;
constexpr uint8_t k6 = 7;
constexpr uint8_t k0 = 11;
constexpr uint8_t kMinus = 12;
constexpr uint8_t kEquals = 13;
constexpr uint8_t kBackspace = 14;
constexpr uint8_t kTab = 15;
constexpr uint8_t kQ = 16;
constexpr uint8_t kW = 17;
constexpr uint8_t kE = 18;
constexpr uint8_t kR = 19;
constexpr uint8_t kT = 20;
constexpr uint8_t kY = 21;
constexpr uint8_t kU = 22;
constexpr uint8_t kI = 23;
constexpr uint8_t kO = 24;
constexpr uint8_t kP = 25;
constexpr uint8_t kLeftBracket = 26;
constexpr uint8_t kRightBracket = 27;
constexpr uint8_t kEnter = 28;
constexpr uint8_t kCtrl = 29;
constexpr uint8_t kA = 30;
constexpr uint8_t kS = 31;
constexpr uint8_t kD = 32;
constexpr uint8_t kF = 33;
constexpr uint8_t kG = 34;
constexpr uint8_t kH = 35;
constexpr uint8_t kJ = 36;
constexpr uint8_t kK = 37;
constexpr uint8_t kL = 38;
constexpr uint8_t kSemicolon = 39;
constexpr uint8_t kApostrophe = 40;
constexpr uint8_t kGrave = 41;
constexpr uint8_t kLeftShift = 42;
constexpr uint8_t kBackslash = 43;
constexpr uint8_t kZ = 44;
constexpr uint8_t kX = 45;
constexpr uint8_t kC = 46;
constexpr uint8_t kV = 47;
constexpr uint8_t kB = 48;
constexpr uint8_t kN = 49;
constexpr uint8_t kM = 50;
constexpr uint8_t kComma = 51;
constexpr uint8_t kPeriod = 52;
constexpr uint8_t kSlash = 53;
constexpr uint8_t kRightShift = 54;
constexpr uint8_t kAlt = 56;
constexpr uint8_t kSpace = 57;
constexpr uint8_t kCapsLock = 58;
constexpr uint8_t kF1 = 59;
constexpr uint8_t kF2 = 60;
constexpr uint8_t kF3 = 61;
constexpr uint8_t kF4 = 62;
constexpr uint8_t kF5 = 63;
constexpr uint8_t kF6 = 64;
constexpr uint8_t kF7 = 65;
constexpr uint8_t kF8 = 66;
constexpr uint8_t kF9 = 67;
constexpr uint8_t kF10 = 68;
constexpr uint8_t kNumLock = 69;
constexpr uint8_t kScrollLock = 70;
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

// Windows virtual key codes. Letters and digits are their upper-case ASCII codes.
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
constexpr uint8_t k0 = '0';
constexpr uint8_t k2 = '2';
constexpr uint8_t k6 = '6';
constexpr uint8_t kF1 = 0x70;
constexpr uint8_t kF2 = 0x71;
constexpr uint8_t kF3 = 0x72;
constexpr uint8_t kF4 = 0x73;
constexpr uint8_t kF5 = 0x74;
constexpr uint8_t kF6 = 0x75;
constexpr uint8_t kF7 = 0x76;
constexpr uint8_t kF8 = 0x77;
constexpr uint8_t kF9 = 0x78;
constexpr uint8_t kF10 = 0x79;
constexpr uint8_t kF11 = 0x7A;
constexpr uint8_t kF12 = 0x7B;
constexpr uint8_t kOemSemicolon = 0xBA;     // ; :
constexpr uint8_t kOemPlus = 0xBB;          // = +
constexpr uint8_t kOemComma = 0xBC;         // , <
constexpr uint8_t kOemMinus = 0xBD;         // - _
constexpr uint8_t kOemPeriod = 0xBE;        // . >
constexpr uint8_t kOemSlash = 0xBF;         // / ?
constexpr uint8_t kOemGrave = 0xC0;         // ` ~
constexpr uint8_t kOemLeftBracket = 0xDB;   // [ {
constexpr uint8_t kOemBackslash = 0xDC;     // \ |
constexpr uint8_t kOemRightBracket = 0xDD;  // ] }
constexpr uint8_t kOemApostrophe = 0xDE;    // ' "
}  // namespace vk

}  // namespace device

#pragma once
// Input events decoded from a terminal, in the terms of a PC keyboard and a console mouse,
// and the terminal's replies to what a program asked it.
//
// A key event carries what both the OS/2 keyboard services and a Win32 console input record
// need: the character (CP437, 0 when the key has none), the PC set-1 scan code (make code),
// the Windows virtual key code, the modifier keys held, whether the key is one of the
// separate grey keys (the Win32 "enhanced key"), and down or up. Terminals only report key
// presses, so decoded keys are always down; `down` exists for consumers that build key-up
// records of their own.

#include <cstddef>
#include <cstdint>

#include "device/keyboard/pc_keyboard.h"

namespace device {

struct KeyEvent {
  uint8_t character = 0;   // CP437 character; 0 for keys without one (arrows, F-keys)
  uint8_t scanCode = 0;    // PC set-1 make code; 0 for characters no US key produces
  uint8_t virtualKey = 0;  // Windows virtual key code; 0 when there is none
  uint8_t modifiers = 0;   // kModShift, kModCtrl, kModAlt (a terminal's Alt is the left one)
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
  // The position as the report gave it: 1-based cells, or pixels where the terminal was asked
  // for them (mode 1016; kitty counts them from 0).
  uint16_t reportedX = 0;
  uint16_t reportedY = 0;
  bool operator==(const MouseEvent&) const = default;
};

// A terminal's reply to a question: its parameters, and for a string reply the start of its
// body (a longer body is cut; kitty's and XTVERSION's are far shorter).
enum class ReplyKind : uint8_t {
  DeviceAttributes,   // CSI ? ... c
  GraphicsAttribute,  // CSI ? item ; status ; values S (XTSMGRAPHICS)
  ModeReport,         // CSI ? mode ; state $ y (DECRPM)
  WindowReport,       // CSI n ; ... t
  KittyGraphics,      // APC G keys ; message ST: text is what follows the G
  Version,            // DCS > | name ST (XTVERSION): text is the name
};

struct TerminalReply {
  static constexpr int kMaxParameters = 8;
  static constexpr size_t kMaxText = 60;
  ReplyKind kind = ReplyKind::DeviceAttributes;
  uint8_t parameterCount = 0;
  uint8_t textLength = 0;
  uint32_t parameters[kMaxParameters] = {};  // each at most 65535
  char text[kMaxText] = {};
  bool operator==(const TerminalReply&) const = default;
};

enum class InputKind : uint8_t { Key, Mouse, Reply };

struct InputEvent {
  InputKind kind = InputKind::Key;
  KeyEvent key;         // when kind is Key
  MouseEvent mouse;     // when kind is Mouse
  TerminalReply reply;  // when kind is Reply
  bool operator==(const InputEvent&) const = default;
};

}  // namespace device

#pragma once
// The parts of the key decoder (key_decoder.cpp, the sequence grammar): the keys of
// characters and bytes (character_keys.cpp), the table of sequences to keys
// (sequence_keys.cpp) and the mouse reports (mouse_reports.cpp). Private to device/terminal.

#include <cstdint>

#include "device/terminal/key_event.h"

namespace device::decoding {

constexpr uint8_t kEsc = 0x1B;

// --- Characters ---

// The key of a single byte below 0x80 (control codes as the Ctrl keys that type them).
InputEvent ByteKey(uint8_t c, uint8_t modifiers);

// The key of a character outside ASCII: its CP437 form, or '?' when CP437 has none.
InputEvent UnicodeKey(char32_t code, uint8_t modifiers);

// A key reported by its character code with xterm modifiers (CSI u, CSI 27;m;c~); false for
// a code that is no character (the kitty protocol's own key numbers).
bool CodeKey(int code, uint8_t modifiers, InputEvent& event);

// --- Sequences ---

// The forms of sequence that name a key by a number or a final byte.
enum class SequenceForm : uint8_t {
  kTilde,         // CSI n ~ (and rxvt's CSI n ^, CSI n $)
  kLetter,        // CSI x or SS3 x, with or without xterm's modifier parameter
  kLinuxConsole,  // CSI [ x
};

// The key a sequence names (`number` for kTilde, `final` for the others); false when the
// table has none.
bool SequenceKey(SequenceForm form, int number, uint8_t final, uint8_t modifiers,
                 InputEvent& event);

// The first sequence of the table that names the key with this scan code, virtual key and
// grey flag: its form and its number (kTilde) or final byte; false when none does.
bool KeySequence(uint8_t scanCode, uint8_t virtualKey, bool grey, SequenceForm& form, int& number,
                 uint8_t& final);

// --- Mouse reports ---

// Turns xterm mouse reports into mouse events, keeping the buttons held.
class MouseState {
 public:
  explicit MouseState(uint8_t& buttons) : buttons_(buttons) {}

  // A report in xterm's button code: low two bits the button (3: released in X10), 4 Shift,
  // 8 Alt, 16 Ctrl, 32 motion, 64 wheel. Columns and rows are 1-based. False for a report
  // that is no console mouse event (extra buttons, the sideways wheel).
  bool Report(int code, int column, int row, bool sgr, bool release, InputEvent& event);

 private:
  uint8_t& buttons_;
};

}  // namespace device::decoding

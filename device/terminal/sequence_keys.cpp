// The keys that terminals send as sequences, one line per sequence; read both ways (the key
// of a sequence, the sequence of a key).

#include "device/terminal/key_decoder_parts.h"

namespace device::decoding {
namespace {

struct SequenceEntry {
  SequenceForm form;
  uint8_t number;  // kTilde: the sequence's number
  char final;      // kLetter, kLinuxConsole: the final byte
  uint8_t scanCode;
  uint8_t virtualKey;
  bool grey;
};

constexpr SequenceForm kTilde = SequenceForm::kTilde;
constexpr SequenceForm kLetter = SequenceForm::kLetter;
constexpr SequenceForm kLinux = SequenceForm::kLinuxConsole;
constexpr bool kGrey = true;

// clang-format off
constexpr SequenceEntry kSequences[] = {
    {kLetter, 0, 'A', scan::kUp, vk::kUp, kGrey},               // CSI A, SS3 A: Up
    {kLetter, 0, 'B', scan::kDown, vk::kDown, kGrey},           // CSI B, SS3 B: Down
    {kLetter, 0, 'C', scan::kRight, vk::kRight, kGrey},         // CSI C, SS3 C: Right
    {kLetter, 0, 'D', scan::kLeft, vk::kLeft, kGrey},           // CSI D, SS3 D: Left
    {kLetter, 0, 'H', scan::kHome, vk::kHome, kGrey},           // CSI H, SS3 H: Home (xterm)
    {kLetter, 0, 'F', scan::kEnd, vk::kEnd, kGrey},             // CSI F, SS3 F: End (xterm)
    {kLetter, 0, 'E', scan::kKeypad5, vk::kKeypad5WithoutNumLock, false},  // CSI E, SS3 E: keypad 5
    {kLetter, 0, 'P', scan::kF1, vk::kF1, false},               // SS3 P, CSI 1;m P: F1
    {kLetter, 0, 'Q', scan::kF2, vk::kF2, false},               // SS3 Q, CSI 1;m Q: F2
    {kLetter, 0, 'R', scan::kF3, vk::kF3, false},               // SS3 R, CSI 1;m R: F3
    {kLetter, 0, 'S', scan::kF4, vk::kF4, false},               // SS3 S, CSI 1;m S: F4
    {kTilde, 1, '~', scan::kHome, vk::kHome, kGrey},            // CSI 1 ~: Home (VT220, tmux)
    {kTilde, 7, '~', scan::kHome, vk::kHome, kGrey},            // CSI 7 ~: Home (rxvt)
    {kTilde, 2, '~', scan::kInsert, vk::kInsert, kGrey},        // CSI 2 ~: Insert
    {kTilde, 3, '~', scan::kDelete, vk::kDelete, kGrey},        // CSI 3 ~: Delete
    {kTilde, 4, '~', scan::kEnd, vk::kEnd, kGrey},              // CSI 4 ~: End (VT220, tmux)
    {kTilde, 8, '~', scan::kEnd, vk::kEnd, kGrey},              // CSI 8 ~: End (rxvt)
    {kTilde, 5, '~', scan::kPageUp, vk::kPageUp, kGrey},        // CSI 5 ~: Page Up
    {kTilde, 6, '~', scan::kPageDown, vk::kPageDown, kGrey},    // CSI 6 ~: Page Down
    {kTilde, 11, '~', scan::kF1, vk::kF1, false},               // CSI 11 ~: F1 (rxvt)
    {kTilde, 12, '~', scan::kF2, vk::kF2, false},               // CSI 12 ~: F2 (rxvt)
    {kTilde, 13, '~', scan::kF3, vk::kF3, false},               // CSI 13 ~: F3 (rxvt)
    {kTilde, 14, '~', scan::kF4, vk::kF4, false},               // CSI 14 ~: F4 (rxvt)
    {kTilde, 15, '~', scan::kF5, vk::kF5, false},               // CSI 15 ~: F5
    {kTilde, 17, '~', scan::kF6, vk::kF6, false},               // CSI 17 ~: F6
    {kTilde, 18, '~', scan::kF7, vk::kF7, false},               // CSI 18 ~: F7
    {kTilde, 19, '~', scan::kF8, vk::kF8, false},               // CSI 19 ~: F8
    {kTilde, 20, '~', scan::kF9, vk::kF9, false},               // CSI 20 ~: F9
    {kTilde, 21, '~', scan::kF10, vk::kF10, false},             // CSI 21 ~: F10
    {kTilde, 23, '~', scan::kF11, vk::kF11, false},             // CSI 23 ~: F11
    {kTilde, 24, '~', scan::kF12, vk::kF12, false},             // CSI 24 ~: F12
    {kLinux, 0, 'A', scan::kF1, vk::kF1, false},                // CSI [ A: F1 (Linux console)
    {kLinux, 0, 'B', scan::kF2, vk::kF2, false},                // CSI [ B: F2 (Linux console)
    {kLinux, 0, 'C', scan::kF3, vk::kF3, false},                // CSI [ C: F3 (Linux console)
    {kLinux, 0, 'D', scan::kF4, vk::kF4, false},                // CSI [ D: F4 (Linux console)
    {kLinux, 0, 'E', scan::kF5, vk::kF5, false},                // CSI [ E: F5 (Linux console)
};
// clang-format on

}  // namespace

bool SequenceKey(SequenceForm form, int number, uint8_t final, uint8_t modifiers,
                 InputEvent& event) {
  for (const SequenceEntry& entry : kSequences) {
    if (entry.form != form) continue;
    if (form == SequenceForm::kTilde ? entry.number != number
                                     : static_cast<uint8_t>(entry.final) != final) {
      continue;
    }
    event = InputEvent{};
    event.key.scanCode = entry.scanCode;
    event.key.virtualKey = entry.virtualKey;
    event.key.grey = entry.grey;
    event.key.modifiers = modifiers;
    return true;
  }
  return false;
}

bool KeySequence(uint8_t scanCode, uint8_t virtualKey, bool grey, SequenceForm& form, int& number,
                 uint8_t& final) {
  for (const SequenceEntry& entry : kSequences) {
    if (entry.scanCode != scanCode || entry.virtualKey != virtualKey || entry.grey != grey) {
      continue;
    }
    form = entry.form;
    number = entry.number;
    final = static_cast<uint8_t>(entry.final);
    return true;
  }
  return false;
}

}  // namespace device::decoding

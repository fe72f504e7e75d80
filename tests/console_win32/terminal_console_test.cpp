// The host console's input records, made from what the terminal decodes (a fake terminal
// fed with the bytes a terminal sends).

#include <gtest/gtest.h>

#include <vector>

#include "device/terminal/fake_terminal.h"
#include "platform/win32/console_terminal.h"

namespace karn::testing {
namespace {

using namespace win32;

// Flat copy of the key event fields the tests check, so a whole sequence of records can be
// compared with one == on vectors.
struct KeyRecord {
  bool down;
  int scanCode;
  int virtualKey;
  int character;
  DWORD controlKeyState;
  bool operator==(const KeyRecord&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it when a comparison fails, which is
// why it stands in the same namespace as KeyRecord.
void PrintTo(const KeyRecord& r, std::ostream* os) {
  *os << (r.down ? "down" : "up") << " scan " << r.scanCode << " vk " << r.virtualKey << " char "
      << r.character << " state " << r.controlKeyState;
}

// Drains the console: TakeRecord is called until it returns false, so a second call gives an empty
// vector unless more bytes came in. A record that is no key event, or one that repeats, fails the
// test here.
std::vector<KeyRecord> TakeKeys(TerminalConsole& console) {
  std::vector<KeyRecord> keys;
  INPUT_RECORD record{};
  while (console.TakeRecord(record)) {
    EXPECT_EQ(record.EventType, KEY_EVENT);
    const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
    EXPECT_EQ(k.wRepeatCount, 1);
    // AsciiChar is a signed char on common targets, so the cast through uint8_t keeps codes above
    // 127 from turning negative in the int field.
    keys.push_back({k.bKeyDown != FALSE, k.wVirtualScanCode, k.wVirtualKeyCode,
                    static_cast<uint8_t>(k.uChar.AsciiChar), k.dwControlKeyState});
  }
  return keys;
}

TEST(TerminalConsole, EveryKeyIsADownAndAnUpRecord) {
  device::FakeTerminal terminal;
  TerminalConsole console(terminal);
  // The literal is split after \x1b because 'b' is a hex digit and would be read as part of the
  // escape. The bytes are a, Up (ESC [ A), Alt+B (ESC b), F1 (ESC O P) and Backspace (0x7F).
  terminal.PushBytes(
      "a\x1b[A\x1b"
      "b\x1bOP\x7f");
  EXPECT_TRUE(console.WaitInput(0));
  // Keys without a character carry 0 and are known by their codes alone. Backspace arrives as 0x7F
  // but is reported as character 8.
  const std::vector<KeyRecord> expected = {
      {true, 30, 'A', 'a', 0},
      {false, 30, 'A', 'a', 0},
      {true, 72, 0x26, 0, ENHANCED_KEY},
      {false, 72, 0x26, 0, ENHANCED_KEY},
      {true, 48, 'B', 'b', LEFT_ALT_PRESSED},
      {false, 48, 'B', 'b', LEFT_ALT_PRESSED},
      {true, 59, 0x70, 0, 0},
      {false, 59, 0x70, 0, 0},
      {true, 14, 0x08, 8, 0},
      {false, 14, 0x08, 8, 0},
  };
  EXPECT_EQ(TakeKeys(console), expected);
  EXPECT_FALSE(console.WaitInput(0));
}

TEST(TerminalConsole, MouseReportsWhileMouseInputIsOn) {
  device::FakeTerminal terminal;
  TerminalConsole console(terminal);
  terminal.PushBytes("\x1b[<0;3;2M");  // before mouse input is on: dropped
  INPUT_RECORD record{};
  EXPECT_FALSE(console.TakeRecord(record));

  console.SetMouseInput(true);
  EXPECT_TRUE(terminal.MouseReporting());
  // In these reports the numbers are button, column and row, counted from 1, so 4;6 becomes X 3, Y
  // 5. Adding 32 to the button marks motion, 64 is wheel up, and a final small m is a release.
  terminal.PushBytes("\x1b[<0;4;6M\x1b[<32;5;6M\x1b[<64;5;6M\x1b[<0;5;6m");
  ASSERT_TRUE(console.TakeRecord(record));
  ASSERT_EQ(record.EventType, MOUSE_EVENT);
  EXPECT_EQ(record.Event.MouseEvent.dwMousePosition.X, 3);
  EXPECT_EQ(record.Event.MouseEvent.dwMousePosition.Y, 5);
  EXPECT_EQ(record.Event.MouseEvent.dwButtonState, FROM_LEFT_1ST_BUTTON_PRESSED);
  EXPECT_EQ(record.Event.MouseEvent.dwEventFlags, 0u);
  ASSERT_TRUE(console.TakeRecord(record));  // drag
  EXPECT_EQ(record.Event.MouseEvent.dwMousePosition.X, 4);
  EXPECT_EQ(record.Event.MouseEvent.dwEventFlags, MOUSE_MOVED);
  EXPECT_EQ(record.Event.MouseEvent.dwButtonState & 0xFFFF, FROM_LEFT_1ST_BUTTON_PRESSED);
  ASSERT_TRUE(console.TakeRecord(record));  // wheel up
  EXPECT_EQ(record.Event.MouseEvent.dwEventFlags, MOUSE_WHEELED);
  // The wheel distance is the signed high word of the button state, so it is shifted down and
  // narrowed to 16 bits to keep its sign.
  EXPECT_EQ(static_cast<int16_t>(record.Event.MouseEvent.dwButtonState >> 16), WHEEL_DELTA);
  ASSERT_TRUE(console.TakeRecord(record));  // release
  EXPECT_EQ(record.Event.MouseEvent.dwButtonState, 0u);
  console.SetMouseInput(false);
  EXPECT_FALSE(terminal.MouseReporting());
}

TEST(TerminalConsole, FlushDropsRecordsAndWhatTheTerminalHolds) {
  device::FakeTerminal terminal;
  TerminalConsole console(terminal);
  terminal.PushBytes("xy");
  INPUT_RECORD record{};
  ASSERT_TRUE(console.TakeRecord(record));  // x down; x up is kept as a record
  terminal.PushBytes("z");
  // Input now sits in two places: "x up" in the console's records and "z" in the terminal. The
  // flush has to empty both.
  console.FlushInput();
  EXPECT_FALSE(console.TakeRecord(record));
  EXPECT_EQ(terminal.PendingEvents(), 0u);
  terminal.PushBytes("q");
  ASSERT_TRUE(console.TakeRecord(record));
  EXPECT_EQ(record.Event.KeyEvent.uChar.AsciiChar, 'q');
}

}  // namespace
}  // namespace karn::testing

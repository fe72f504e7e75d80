/*
 * Feeds raw terminal byte sequences to the fake terminal and checks the codes that WaitKey hands
 * out. An extended key gives two codes, a zero and then its own number, and the second waits in
 * PendingKeyCode between the calls. A key can therefore still be half read when the terminal's
 * queue is empty, which is why both are looked at here. The last test skips the queue and converts
 * a key event directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lib/console/os2/back_end_state.h"
#include "platform/os2/kbd_key_info.h"
#include "tests/console_os2/console_fixture.h"

namespace karn::testing {
namespace {

// Both conditions are needed: after the zero of grey Up the terminal has no event left, and a loop
// that watched the queue alone would stop with 72 still pending.
std::vector<int> TakeAllCodes(device::FakeTerminal& terminal) {
  std::vector<int> codes;
  while (terminal.PendingEvents() > 0 || PendingKeyCode != 0) codes.push_back(WaitKey());
  return codes;
}

TEST_F(ConsoleOs2Test, KeysGiveTheirCodesWithZeroBeforeExtendedOnes) {
  struct KeyCase {
    const char* name;
    // A std::string and not a char pointer, because the Ctrl+2 case is a single NUL byte, which a
    // C string would take for its end.
    std::string bytes;
    std::vector<int> codes;
  };
  const KeyCase cases[] = {
      {"letter", "a", {97}},
      {"Enter", "\r", {13}},
      {"Esc", "\x1b", {27}},
      {"Backspace", "\x7f", {8}},
      {"Ctrl+C as a key", "\x03", {3}},
      {"CP437 accent", "\xc3\xa9", {130}},
      {"CP437 alpha is the single code 224", "\xce\xb1", {224}},
      {"grey Up", "\x1b[A", {0, 72}},
      {"grey Del", "\x1b[3~", {0, 83}},
      {"Ctrl+Left", "\x1b[1;5D", {0, 115}},
      {"Ctrl+PgUp", "\x1b[5;5~", {0, 132}},
      {"Ctrl+Ins: 224 outside the grey table", "\x1b[2;5~", {224}},
      {"Alt+Home", "\x1b[1;3H", {0, 151}},
      {"F1", "\x1bOP", {0, 59}},
      {"Shift+F1", "\x1b[1;2P", {0, 84}},
      {"Ctrl+F5", "\x1b[15;5~", {0, 98}},
      {"Alt+F10", "\x1b[21;3~", {0, 113}},
      {"F11 and F12", "\x1b[23~\x1b[24~", {0, 133, 0, 134}},
      {"Alt+F12", "\x1b[24;3~", {0, 140}},
      {"Alt+N", "\x1bn", {0, 49}},
      {"Alt+M", "\x1bm", {0, 50}},
      {"Alt+]", "\x1b]", {0, 27}},
      {"Alt+1",
       "\x1b"
       "1",
       {0, 120}},
      {"Shift+Tab", "\x1b[Z", {0, 15}},
      {"Ctrl+2 (NUL)", std::string(1, '\0'), {0, 3}},
  };
  // The cases share one terminal without a reset, so a code left behind by one would appear at the
  // front of the next.
  for (const KeyCase& c : cases) {
    Terminal().PushBytes(c.bytes);
    EXPECT_EQ(TakeAllCodes(Terminal()), c.codes) << c.name;
  }
}

TEST_F(ConsoleOs2Test, KeyWaitingStaysTrueBetweenTheTwoCodesOfAnExtendedKey) {
  EXPECT_FALSE(IsKeyWaiting());
  Terminal().PushBytes("\x1b[A");
  EXPECT_TRUE(IsKeyWaiting());
  EXPECT_EQ(WaitKey(), 0);
  // The event is already used up here, so the next IsKeyWaiting can answer true only because of
  // the stored second code.
  EXPECT_EQ(Terminal().PendingEvents(), 0u);
  EXPECT_TRUE(IsKeyWaiting());
  EXPECT_EQ(WaitKey(), 72);
  EXPECT_FALSE(IsKeyWaiting());
}

TEST_F(ConsoleOs2Test, KeysComeOutInTheOrderTyped) {
  Terminal().PushBytes("12");
  EXPECT_EQ(WaitKey(), '1');
  EXPECT_EQ(WaitKey(), '2');
}

TEST_F(ConsoleOs2Test, MouseEventsAreNotKeys) {
  Terminal().PushBytes("\x1b[<0;5;5M\x1b[<0;5;5m");
  EXPECT_FALSE(IsKeyWaiting());
  // The press and the release were dropped by the peek itself, since no WaitKey has run.
  EXPECT_EQ(Terminal().PendingEvents(), 0u);
  // With a click in front of a letter, the peek has to pass over the mouse event and find the key
  // behind it.
  Terminal().PushBytes("\x1b[<0;5;5Mq");
  EXPECT_TRUE(IsKeyWaiting());
  EXPECT_EQ(WaitKey(), 'q');
}

TEST_F(ConsoleOs2Test, KeyPeekPresentsTheScreenWhenAFrameIsDue) {
  Terminal().ClearLog();
  IsKeyWaiting();
  ASSERT_FALSE(Terminal().Log().empty());
  EXPECT_EQ(Terminal().Log().front(), "refresh");
}

TEST_F(ConsoleOs2Test, KeyInfoCarriesTheShiftState) {
  os2::KBDKEYINFO info{};
  device::KeyEvent key{};
  key.character = 1;
  key.scanCode = 30;
  key.modifiers = device::kModCtrl | device::kModShift;
  os2::KeyInfoForEvent(key, info);
  EXPECT_EQ(info.chChar, 1);
  EXPECT_EQ(info.chScan, 30);
  EXPECT_EQ(info.fbStatus, os2::KBDTRF_FINAL_CHAR_IN);
  // The event says Shift and Ctrl without a side; both are reported as the left-hand keys, and
  // Ctrl also sets the general control bit.
  EXPECT_EQ(info.fsState, os2::KBDSTF_LEFTSHIFT | os2::KBDSTF_CONTROL | os2::KBDSTF_LEFTCONTROL);
}

}  // namespace
}  // namespace karn::testing

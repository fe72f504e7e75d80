// The messages a window procedure receives: creation, showing and destruction, keys with
// their characters, focus, close and quit requests.

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "tests/support/in_a_child.h"
#include "tests/window/window_fixture.h"

namespace karn::testing {
namespace {

using namespace win32;
using device::DisplayEventKind;
using device::kModAlt;
using device::kModCaps;
using device::kModCtrl;
using device::kModShift;

using namespace device::usage;  // the keys by their USB usages

using Sequence = std::vector<ExpectedMessage>;

TEST_F(WindowTest, CreationShowingAndDestructionSendTheirMessagesInsideTheCalls) {
  // Created directly, since OpenWindow would empty Received and lose the creation messages.
  // window_ stays null, so TearDown leaves this window to the test.
  HWND window = CreateWindowExA(WS_EX_TOPMOST, "RECORD", "title", WS_POPUP, 0, 0, 640, 480, nullptr,
                                nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(display_.IsOpen());
  ExpectSequence({{WM_NCCREATE, 0, 0, 0}, {WM_CREATE, 0, 0, 0}}, "CreateWindowExA");
  // ShowWindow returns whether the window was visible before, hence FALSE on the first call.
  EXPECT_EQ(ShowWindow(window, SW_SHOW), FALSE);
  EXPECT_TRUE(display_.shown);
  ExpectSequence({{WM_SHOWWINDOW, kWParam, TRUE, 0},
                  {WM_NCACTIVATE, kWParam, TRUE, 0},
                  {WM_ACTIVATE, kWParam, WA_ACTIVE, 0},
                  {WM_SETFOCUS, 0, 0, 0}},
                 "ShowWindow");
  EXPECT_EQ(DestroyWindow(window), TRUE);
  ExpectSequence({{WM_NCACTIVATE, kWParam, FALSE, 0},
                  {WM_ACTIVATE, kWParam, WA_INACTIVE, 0},
                  {WM_KILLFOCUS, 0, 0, 0},
                  {WM_DESTROY, 0, 0, 0},
                  {WM_NCDESTROY, 0, 0, 0}},
                 "DestroyWindow");
  EXPECT_FALSE(display_.IsOpen());
  // The handle is dead by now, so a second destruction reports failure.
  EXPECT_EQ(DestroyWindow(window), FALSE);
  EXPECT_EQ(CreateWindowExA(0, "NO_SUCH_CLASS", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr),
            nullptr);
}

TEST_F(WindowTest, WithoutAScreenNoWindowIsMade) {
  display_.hasScreen = false;
  EXPECT_EQ(
      CreateWindowExA(0, "RECORD", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
      nullptr);
  // The creation fails before the procedure is called, so not even WM_NCCREATE arrives.
  EXPECT_TRUE(Received.empty());
}

// One row of the keyboard table: the events pushed together, the messages they must give, and a
// name used as the context of a failure report.
struct KeyCase {
  const char* name;
  std::vector<device::DisplayEvent> events;
  Sequence expected;
};

class WindowKeys : public WindowTest {
 protected:
  // Each case's events from the display, and the messages the window receives of them, from
  // no key held; with `apart`, each case after every key was let go again.
  void ExpectKeyCases(std::span<const KeyCase> cases, bool apart = false) {
    OpenWindow();
    ForgetHeldKeys();
    for (const KeyCase& c : cases) {
      if (apart && &c != cases.data()) ForgetHeldKeys();
      for (const auto& event : c.events) display_.Push(event);
      Pump();
      ExpectSequence(c.expected, c.name);
    }
    ForgetHeldKeys();
  }
};

TEST_F(WindowKeys, KeysArriveWithTheirCharactersAsTheSystemTranslatesThem) {
  using T = WindowTest;
  const KeyCase cases[] = {
      {"Esc",
       {T::Key(true, kEscape), T::Key(false, kEscape)},
       {{WM_KEYDOWN, kBoth, VK_ESCAPE, 0x00010001},
        {WM_CHAR, kBoth, 27, 0x00010001},
        {WM_KEYUP, kBoth, VK_ESCAPE, 0xC0010001}}},
      {"a",
       {T::Key(true, kA), T::Key(false, kA)},
       {{WM_KEYDOWN, kBoth, 'A', 0x001E0001},
        {WM_CHAR, kBoth, 'a', 0x001E0001},
        {WM_KEYUP, kBoth, 'A', 0xC01E0001}}},
      {"Shift+a",
       {T::Key(true, kLeftShift, kModShift), T::Key(true, kA, kModShift),
        T::Key(false, kA, kModShift), T::Key(false, kLeftShift)},
       {{WM_KEYDOWN, kBoth, VK_SHIFT, 0x002A0001},
        {WM_KEYDOWN, kBoth, 'A', 0x001E0001},
        {WM_CHAR, kWParam, 'A', 0},
        {WM_KEYUP, kBoth, 'A', 0xC01E0001},
        {WM_KEYUP, kBoth, VK_SHIFT, 0xC02A0001}}},
      {"Ctrl+C",
       {T::Key(true, kLeftCtrl, kModCtrl), T::Key(true, kC, kModCtrl)},
       {{WM_KEYDOWN, kBoth, VK_CONTROL, 0x001D0001},
        {WM_KEYDOWN, kBoth, 'C', 0x002E0001},
        {WM_CHAR, kWParam, 3, 0}}},
      {"Enter and Tab",
       {T::Key(true, kEnter), T::Key(false, kEnter), T::Key(true, kTab), T::Key(false, kTab)},
       {{WM_KEYDOWN, kBoth, VK_RETURN, 0x001C0001},
        {WM_CHAR, kWParam, 13, 0},
        {WM_KEYUP, 0, 0, 0},
        {WM_KEYDOWN, kBoth, VK_TAB, 0x000F0001},
        {WM_CHAR, kWParam, 9, 0},
        {WM_KEYUP, 0, 0, 0}}},
      {"F10",
       {T::Key(true, kF10), T::Key(false, kF10)},
       {{WM_SYSKEYDOWN, kBoth, VK_F10, 0x00440001}, {WM_SYSKEYUP, kBoth, VK_F10, 0xC0440001}}},
      {"Alt+Tab",
       {T::Key(true, kLeftAlt, kModAlt), T::Key(true, kTab, kModAlt), T::Key(false, kTab, kModAlt),
        T::Key(false, kLeftAlt)},
       {{WM_SYSKEYDOWN, kBoth, VK_MENU, 0x20380001},
        {WM_SYSKEYDOWN, kBoth, VK_TAB, 0x200F0001},
        {WM_SYSCHAR, kBoth, 9, 0x200F0001},
        {WM_SYSKEYUP, kBoth, VK_TAB, 0xE00F0001},
        {WM_SYSKEYUP, kBoth, VK_MENU, 0xC0380001}}},
      {"Page Up",
       {T::Key(true, kPageUp), T::Key(false, kPageUp)},
       {{WM_KEYDOWN, kBoth, VK_PRIOR, 0x01490001}, {WM_KEYUP, kBoth, VK_PRIOR, 0xC1490001}}},
      {"Caps Lock, then a",
       {T::Key(true, kCapsLock, kModCaps), T::Key(false, kCapsLock, kModCaps),
        T::Key(true, kA, kModCaps)},
       {{WM_KEYDOWN, kBoth, VK_CAPITAL, 0x003A0001},
        {WM_KEYUP, kBoth, VK_CAPITAL, 0xC03A0001},
        {WM_KEYDOWN, kWParam, 'A', 0},
        {WM_CHAR, kWParam, 'A', 0}}},
      {"Ctrl+Break",
       {T::Key(true, kPause, kModCtrl)},
       {{WM_KEYDOWN, kBoth, VK_CANCEL, 0x01460001}, {WM_CHAR, kWParam, 3, 0}}},
      {"Shift alone, held",
       {T::Key(true, kLeftShift, kModShift), T::Key(true, kLeftShift, kModShift, true),
        T::Key(false, kLeftShift)},
       {{WM_KEYDOWN, kBoth, VK_SHIFT, 0x002A0001},
        {WM_KEYDOWN, kBoth, VK_SHIFT, 0x402A0001},
        {WM_KEYUP, kBoth, VK_SHIFT, 0xC02A0001}}},
  };
  ExpectKeyCases(cases);
}

// A key-down of a host that applies the user's layout: the key's own character on the layout,
// and what it typed.
device::DisplayEvent TypedKey(uint16_t usage, uint32_t layoutCharacter, const char* typed,
                              uint16_t modifiers = 0) {
  device::DisplayEvent event = device::ScriptedKey(true, usage, modifiers);
  event.layoutCharacter = layoutCharacter;
  event.typedByLayout = true;
  std::snprintf(event.text, sizeof event.text, "%s", typed);
  return event;
}

// The characters come from the user's layout (AltGr, dead keys and Compose applied by the
// host) in the program's code page, 437; a character it lacks is a question mark. The control
// codes of Ctrl and the keys of control characters are the same on every layout. AltGr is
// Ctrl+Alt: what it types is no system key.
TEST_F(WindowKeys, KeysTypeTheUserLayoutsCharactersInTheProgramsCodePage) {
  using device::kModAltGr;
  const KeyCase cases[] = {
      {"AZERTY a, where US keyboards have Q",
       {TypedKey(kQ, 'a', "a")},
       {{WM_KEYDOWN, kBoth, 'A', 0x00100001}, {WM_CHAR, kWParam, 'a', 0}}},
      {"German AltGr+Q",
       {TypedKey(kQ, 'q', "@", kModAltGr)},
       {{WM_KEYDOWN, kBoth, 'Q', 0x20100001}, {WM_CHAR, kWParam, '@', 0}}},
      {"German AltGr+7",
       {TypedKey(k7, '7', "{", kModAltGr)},
       {{WM_KEYDOWN, 0, 0, 0}, {WM_CHAR, kWParam, '{', 0}}},
      {"German AltGr+E, a euro sign: not in the code page",
       {TypedKey(kE, 'e', "\u20AC", kModAltGr)},
       {{WM_KEYDOWN, 0, 0, 0}, {WM_CHAR, kWParam, '?', 0}}},
      {"a dead circumflex, then a",
       {TypedKey(kGrave, 0, ""), TypedKey(kA, 'a', "\u00E2")},
       {{WM_KEYDOWN, kWParam, VK_OEM_3, 0},
        {WM_KEYDOWN, kWParam, 'A', 0},
        {WM_CHAR, kWParam, 0x83, 0}}},
      {"a dead key and a key it does not combine with",
       {TypedKey(kX, 'x', "^x")},
       {{WM_KEYDOWN, 0, 0, 0}, {WM_CHAR, kWParam, '^', 0}, {WM_CHAR, kWParam, 'x', 0}}},
      {"the German keyboard's 102nd key",
       {TypedKey(kNonUsBackslash, '<', "<")},
       {{WM_KEYDOWN, kBoth, VK_OEM_102, 0x00560001}, {WM_CHAR, kWParam, '<', 0}}},
      {"the Brazilian slash",
       {TypedKey(kInternational1, '/', "/")},
       {{WM_KEYDOWN, kBoth, VK_ABNT_C1, 0x00730001}, {WM_CHAR, kWParam, '/', 0}}},
      {"the Japanese yen",
       {TypedKey(kInternational3, 0xA5, "\u00A5")},
       {{WM_KEYDOWN, kLParam, 0, 0x007D0001}, {WM_CHAR, kWParam, 0x9D, 0}}},
      {"German a umlaut",
       {TypedKey(kApostrophe, 0xE4, "\u00E4")},
       {{WM_KEYDOWN, 0, 0, 0}, {WM_CHAR, kWParam, 0x84, 0}}},
      {"Alt+q: a system key",
       {TypedKey(kQ, 'q', "q", kModAlt)},
       {{WM_SYSKEYDOWN, kBoth, 'Q', 0x20100001}, {WM_SYSCHAR, kWParam, 'q', 0}}},
      {"Ctrl+Shift+6, Ctrl+Shift+- and Ctrl+Shift+2",
       {TypedKey(k6, '6', "", kModCtrl | kModShift),
        TypedKey(kMinus, '-', "", kModCtrl | kModShift),
        TypedKey(k2, '2', "", kModCtrl | kModShift)},
       {{WM_KEYDOWN, 0, 0, 0},
        {WM_CHAR, kWParam, 0x1E, 0},
        {WM_KEYDOWN, 0, 0, 0},
        {WM_CHAR, kWParam, 0x1F, 0},
        {WM_KEYDOWN, 0, 0, 0},
        {WM_CHAR, kWParam, 0x00, 0}}},
      {"Ctrl+A on an AZERTY keyboard",
       {TypedKey(kQ, 'a', "", kModCtrl)},
       {{WM_KEYDOWN, kWParam, 'A', 0}, {WM_CHAR, kWParam, 1, 0}}},
      {"Enter and Esc type nothing on the layout",
       {TypedKey(kEnter, 0, ""), TypedKey(kEscape, 0, "")},
       {{WM_KEYDOWN, 0, 0, 0},
        {WM_CHAR, kWParam, 13, 0},
        {WM_KEYDOWN, 0, 0, 0},
        {WM_CHAR, kWParam, 27, 0}}},
  };
  ExpectKeyCases(cases, true);
  // Characters an input method made without a key-down: each one a character message.
  device::DisplayEvent text = Plain(DisplayEventKind::TextInput);
  std::snprintf(text.text, sizeof text.text, "\u00E9!");
  display_.Push(text);
  Pump();
  ExpectSequence({{WM_CHAR, kWParam, 0x82, 0}, {WM_CHAR, kWParam, '!', 0}}, "text");
}

// A host that does not apply a layout of its own (a terminal's keys): the US layout's
// characters, the control codes of Ctrl with or without Shift among them.
TEST_F(WindowKeys, KeysOfAHostWithoutALayoutTypeTheUsLayoutsCharacters) {
  const KeyCase cases[] = {
      {"Ctrl+Shift+6 and Ctrl+-",
       {Key(true, k6, kModCtrl | kModShift), Key(true, kMinus, kModCtrl)},
       {{WM_KEYDOWN, 0, 0, 0},
        {WM_CHAR, kWParam, 0x1E, 0},
        {WM_KEYDOWN, 0, 0, 0},
        {WM_CHAR, kWParam, 0x1F, 0}}},
      {"Ctrl+2", {Key(true, k2, kModCtrl)}, {{WM_KEYDOWN, 0, 0, 0}, {WM_CHAR, kWParam, 0x00, 0}}},
      {"Ctrl and the keypad's minus",
       {Key(true, kKeypadMinus, kModCtrl | device::kModNum)},
       {{WM_KEYDOWN, 0, 0, 0}, {WM_CHAR, kWParam, '-', 0}}},
      {"Ctrl+Shift+1", {Key(true, k1, kModCtrl | kModShift)}, {{WM_KEYDOWN, 0, 0, 0}}},
  };
  ExpectKeyCases(cases);
}

// A host that hands what a key typed apart from the key (a browser's): the text right after
// the key-down is that key's characters, not more of them; text after a key the table does not
// hold (a terminal's UTF-8 character) is characters of its own.
TEST_F(WindowKeys, TextRightAfterAKeyDownIsThatKeysCharacters) {
  auto text = [](const char* typed) {
    device::DisplayEvent event = Plain(DisplayEventKind::TextInput);
    std::snprintf(event.text, sizeof event.text, "%s", typed);
    return event;
  };
  device::DisplayEvent umlaut = Key(true, kSemicolon);
  umlaut.layoutCharacter = 0xF6;
  const KeyCase cases[] = {
      {"a, then its text",
       {Key(true, kA), text("a")},
       {{WM_KEYDOWN, 0, 0, 0}, {WM_CHAR, kWParam, 'a', 0}}},
      {"a German o umlaut",
       {umlaut, text("\u00F6")},
       {{WM_KEYDOWN, kWParam, VK_OEM_1, 0}, {WM_CHAR, kWParam, 0x94, 0}}},
      {"a, then a key the table does not hold and its text",
       {Key(true, kA), Key(true, 0), text("\u00E4")},
       {{WM_KEYDOWN, 0, 0, 0}, {WM_CHAR, kWParam, 'a', 0}, {WM_CHAR, kWParam, 0x84, 0}}},
  };
  ExpectKeyCases(cases, true);
}

TEST_F(WindowTest, FocusLossAndRegainArriveAsActivationAndARestoredSize) {
  OpenWindow();
  display_.Push(Plain(DisplayEventKind::FocusLost));
  display_.Push(Plain(DisplayEventKind::FocusGained));
  Pump();
  // Losing and regaining focus gives no WM_KILLFOCUS or WM_SETFOCUS here, unlike destroying and
  // showing the window. WM_SIZE packs the height in the high word and the width in the low one.
  ExpectSequence({{WM_NCACTIVATE, kWParam, FALSE, 0},
                  {WM_ACTIVATE, kWParam, WA_INACTIVE, 0},
                  {WM_NCACTIVATE, kWParam, TRUE, 0},
                  {WM_ACTIVATE, kWParam, WA_ACTIVE, 0},
                  {WM_SIZE, kBoth, SIZE_RESTORED, (768 << 16) | 1024}},
                 "focus lost and regained");
}

TEST_F(WindowTest, OnEveryFocusChangeTheButtonsFollowTheHostPointer) {
  using device::ButtonBit;
  using device::PointerButton;
  OpenWindow();
  auto focus = [](DisplayEventKind kind, uint8_t hostButtons) {
    device::DisplayEvent event = Plain(kind);
    event.buttonsHeld = hostButtons;
    return event;
  };
  display_.Push(Pointer(DisplayEventKind::ButtonDown, 10, 20, PointerButton::Left));
  display_.Push(Pointer(DisplayEventKind::ButtonDown, 10, 20, PointerButton::Right));
  // Away with both held; the left one let go in the other window, the right one still held.
  display_.Push(focus(DisplayEventKind::FocusLost, ButtonBit(PointerButton::Right)));
  // Back: the right one let go while away, the middle one pressed elsewhere and held.
  display_.Push(focus(DisplayEventKind::FocusGained, ButtonBit(PointerButton::Middle)));
  Pump();
  ExpectSequence({{WM_LBUTTONDOWN, kBoth, MK_LBUTTON, (20 << 16) | 10},
                  {WM_RBUTTONDOWN, kBoth, MK_LBUTTON | MK_RBUTTON, (20 << 16) | 10},
                  {WM_LBUTTONUP, kBoth, MK_RBUTTON, (20 << 16) | 10},
                  {WM_NCACTIVATE, kWParam, FALSE, 0},
                  {WM_ACTIVATE, kWParam, WA_INACTIVE, 0},
                  {WM_RBUTTONUP, kBoth, 0, (20 << 16) | 10},
                  {WM_MBUTTONDOWN, kBoth, MK_MBUTTON, (20 << 16) | 10},
                  {WM_NCACTIVATE, kWParam, TRUE, 0},
                  {WM_ACTIVATE, kWParam, WA_ACTIVE, 0},
                  {WM_SIZE, kBoth, SIZE_RESTORED, (768 << 16) | 1024}},
                 "buttons across focus changes");
  display_.Push(focus(DisplayEventKind::FocusGained, 0));  // the middle one let go again
  Pump();
  Received.clear();
}

TEST_F(WindowTest, ACloseRequestIsAMessageThatTheProcedureMayRefuse) {
  HWND window = OpenWindow();
  display_.Push(Plain(DisplayEventKind::CloseRequest));
  display_.Push(Key(true, kLeftAlt, kModAlt));
  // Alt+F4 passed to DefWindowProcA becomes a WM_CLOSE, which the procedure refuses like the
  // first.
  display_.Push(Key(true, kF4, kModAlt));
  Pump();
  ExpectSequence({{WM_CLOSE, 0, 0, 0},
                  {WM_SYSKEYDOWN, kWParam, VK_MENU, 0},
                  {WM_SYSKEYDOWN, kWParam, VK_F4, 0},
                  {WM_CLOSE, 0, 0, 0}},
                 "refused close requests");
  EXPECT_TRUE(display_.IsOpen());
  // Destroyed by hand because the next OpenWindow overwrites window_, and TearDown would then
  // destroy the second window only. OpenWindow also empties Received of this destruction's
  // messages.
  EXPECT_EQ(DestroyWindow(window), TRUE);

  OpenWindow(RecordingClosableProcedure);
  display_.Push(Plain(DisplayEventKind::CloseRequest));
  Pump();
  ExpectSequence({{WM_CLOSE, 0, 0, 0},
                  {WM_NCACTIVATE, kWParam, FALSE, 0},
                  {WM_ACTIVATE, 0, 0, 0},
                  {WM_KILLFOCUS, 0, 0, 0},
                  {WM_DESTROY, 0, 0, 0},
                  {WM_NCDESTROY, 0, 0, 0}},
                 "a close passed to DefWindowProcA");
  EXPECT_FALSE(display_.IsOpen());
  // Closing has destroyed the window already, so TearDown must not do it again.
  window_ = nullptr;
}

TEST_F(WindowTest, AQuitComesAfterTheMessagesBeforeIt) {
  OpenWindow();
  KARN_EXPECT_IN_A_CHILD({
    display_.Push(Key(true, kA));
    display_.Push(Plain(DisplayEventKind::Quit));
    MSG message{};
    ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), TRUE);
    EXPECT_EQ(message.message, WM_KEYDOWN);
    ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), FALSE);
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 255u);
    EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), FALSE);  // read once
  });
  PostQuitMessage(3);
  MSG message{};
  ASSERT_EQ(GetMessageA(&message, nullptr, 0, 0), FALSE);
  EXPECT_EQ(message.wParam, 3u);
}

// The first request is the program's to act on; a second one ends the process, whether the
// program read the first (and went on, as it does while switched away) or not.
TEST_F(WindowTest, ASecondQuitRequestEndsTheProcessWhetherTheFirstWasReadOrNot) {
  OpenWindow();
  EXPECT_EXIT(
      {
        RequestQuitFromSignal();
        RequestQuitFromSignal();
      },
      ::testing::ExitedWithCode(255), "")
      << "the first unread";
  auto readTheFirstThenQuitAgain = [] {
    RequestQuitFromSignal();
    MSG message{};
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) || message.message != WM_QUIT) {
      std::_Exit(1);
    }
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) std::_Exit(2);  // read once
    RequestQuitFromSignal();
  };
  EXPECT_EXIT(readTheFirstThenQuitAgain(), ::testing::ExitedWithCode(255), "") << "the first read";
}

TEST_F(WindowTest, PointerMessagesCarryModePixelsAndTheButtonsHeld) {
  OpenWindow();
  using device::PointerButton;
  display_.Push(Pointer(DisplayEventKind::PointerMotion, 10, 10));
  display_.Push(Pointer(DisplayEventKind::PointerMotion, 100, 50));  // merges with the first
  display_.Push(Pointer(DisplayEventKind::ButtonDown, 100, 50, PointerButton::Left));
  display_.Push(Pointer(DisplayEventKind::PointerMotion, 101, 52));
  display_.Push(Pointer(DisplayEventKind::ButtonUp, 101, 52, PointerButton::Left));
  display_.Push(Pointer(DisplayEventKind::ButtonDown, 1, 2, PointerButton::Right));
  display_.Push(Pointer(DisplayEventKind::ButtonUp, 1, 2, PointerButton::Right));
  display_.Push(Pointer(DisplayEventKind::ButtonDown, 3, 4, PointerButton::Middle));
  display_.Push(Pointer(DisplayEventKind::ButtonUp, 3, 4, PointerButton::Middle));
  for (int look = 0; look < 4; ++look) Pump();  // each release waits for a look at its press
  ExpectSequence({{WM_MOUSEMOVE, kBoth, 0, (50 << 16) | 100},
                  {WM_LBUTTONDOWN, kBoth, MK_LBUTTON, (50 << 16) | 100},
                  {WM_MOUSEMOVE, kBoth, MK_LBUTTON, (52 << 16) | 101},
                  {WM_LBUTTONUP, kBoth, 0, (52 << 16) | 101},
                  {WM_RBUTTONDOWN, kBoth, MK_RBUTTON, (2 << 16) | 1},
                  {WM_RBUTTONUP, kBoth, 0, (2 << 16) | 1},
                  {WM_MBUTTONDOWN, kBoth, MK_MBUTTON, (4 << 16) | 3},
                  {WM_MBUTTONUP, kBoth, 0, (4 << 16) | 3}},
                 "pointer");
  POINT point{};
  ASSERT_TRUE(GetCursorPos(&point));
  EXPECT_EQ(point.x, 3);
  EXPECT_EQ(point.y, 4);
}

// A press and its release that reach the window manager together (a synthetic click, a remote
// desktop): the release waits until the program has found its queue empty once, so that a
// program that looks at the buttons between its message loops sees the press.
TEST_F(WindowTest, AReleaseThatCameWithItsPressWaitsUntilTheProgramLooked) {
  OpenWindow();
  using device::PointerButton;
  display_.Push(Pointer(DisplayEventKind::ButtonDown, 1, 2, PointerButton::Right));
  display_.Push(Pointer(DisplayEventKind::ButtonUp, 1, 2, PointerButton::Right));
  display_.Push(Key(true, kA));
  display_.Push(Pointer(DisplayEventKind::ButtonDown, 3, 4, PointerButton::Left));
  display_.Push(Pointer(DisplayEventKind::ButtonUp, 3, 4, PointerButton::Left));
  display_.Push(Pointer(DisplayEventKind::ButtonDown, 3, 4, PointerButton::Left));
  display_.Push(Pointer(DisplayEventKind::ButtonUp, 3, 4, PointerButton::Left));
  Pump();
  ExpectSequence({{WM_RBUTTONDOWN, kWParam, MK_RBUTTON, 0}}, "the press alone");
  Pump();
  ExpectSequence({{WM_RBUTTONUP, kWParam, 0, 0},
                  {WM_KEYDOWN, kWParam, 'A', 0},
                  {WM_CHAR, kWParam, 'a', 0},
                  {WM_LBUTTONDOWN, kWParam, MK_LBUTTON, 0}},
                 "then the release and what followed it, up to the next such press");
  Pump();
  ExpectSequence({{WM_LBUTTONUP, kWParam, 0, 0}, {WM_LBUTTONDOWN, kWParam, MK_LBUTTON, 0}},
                 "a double click");
  Pump();
  ExpectSequence({{WM_LBUTTONUP, kWParam, 0, 0}}, "its last release");
  // Read one at a time, with a look between: nothing waits.
  display_.Push(Pointer(DisplayEventKind::ButtonDown, 1, 2, PointerButton::Right));
  Pump();
  display_.Push(Pointer(DisplayEventKind::ButtonUp, 1, 2, PointerButton::Right));
  display_.Push(Key(true, kA));
  Pump();
  ExpectSequence({{WM_RBUTTONDOWN, 0, 0, 0},
                  {WM_RBUTTONUP, 0, 0, 0},
                  {WM_KEYDOWN, 0, 0, 0},
                  {WM_CHAR, 0, 0, 0}},
                 "a press seen before its release came");
}

TEST_F(WindowTest, TheConfinementClampsThePointerAndSetCursorPosMovesTheHostPointer) {
  OpenWindow();
  // Right and bottom are exclusive, so the pointer can reach 109 and 219 at most.
  const RECT clip{10, 20, 110, 220};
  ClipCursor(&clip);  // the pointer at (0, 0) is moved inside
  ASSERT_FALSE(display_.warps.empty());
  // A recorded warp keeps x in width and y in height.
  EXPECT_EQ(display_.warps.back().width, 10u);
  EXPECT_EQ(display_.warps.back().height, 20u);
  // Inside, past the top left, past the bottom right, and outside on one axis only, where (-3,
  // 100) becomes (10, 100).
  struct {
    int x, y;
    LONG expectedX, expectedY;
  } const moves[] = {{50, 60, 50, 60}, {5, 5, 10, 20}, {500, 500, 109, 219}, {-3, 100, 10, 100}};
  for (const auto& move : moves) {
    SetCursorPos(move.x, move.y);
    POINT point{};
    GetCursorPos(&point);
    EXPECT_EQ(point.x, move.expectedX) << move.x << "," << move.y;
    EXPECT_EQ(point.y, move.expectedY) << move.x << "," << move.y;
    EXPECT_EQ(display_.warps.back().width, static_cast<uint32_t>(move.expectedX));
    EXPECT_EQ(display_.warps.back().height, static_cast<uint32_t>(move.expectedY));
  }
  // The host's own motion is clamped like a program's: (300, 5) arrives as (109, 20).
  display_.Push(Pointer(DisplayEventKind::PointerMotion, 300, 5));
  Pump();
  ExpectSequence({{WM_MOUSEMOVE, kLParam, 0, (20 << 16) | 109}}, "a move outside the clip");
  ClipCursor(nullptr);
  // With the confinement lifted, the point that was clamped before is taken as it is.
  SetCursorPos(300, 5);
  POINT point{};
  GetCursorPos(&point);
  EXPECT_EQ(point.x, 300);
  EXPECT_EQ(point.y, 5);
  Received.clear();
}

// As on Wayland: the program cannot move the host's pointer, so its position is the host's
// last event's, whatever SetCursorPos asked; the confinement still clamps it.
TEST_F(WindowTest, WhereTheHostKeepsThePointerSetCursorPosLeavesItWhereTheHostSaysItIs) {
  OpenWindow();
  display_.pointerMovable = false;
  display_.Push(Pointer(DisplayEventKind::PointerMotion, 400, 300));
  Pump();
  EXPECT_EQ(SetCursorPos(319, 239), FALSE);
  POINT point{};
  GetCursorPos(&point);
  EXPECT_EQ(point.x, 400);
  EXPECT_EQ(point.y, 300);
  EXPECT_TRUE(display_.warps.empty());
  display_.Push(Pointer(DisplayEventKind::PointerMotion, 100, 100));
  Pump();
  GetCursorPos(&point);
  EXPECT_EQ(point.x, 100);
  EXPECT_EQ(point.y, 100);
  const RECT clip{0, 0, 50, 60};
  // The clip moves the reported position from (100, 100) to (49, 59), the last pixel inside it,
  // without a new event from the host.
  ClipCursor(&clip);
  GetCursorPos(&point);
  EXPECT_EQ(point.x, 49);
  EXPECT_EQ(point.y, 59);
  ClipCursor(nullptr);
  Received.clear();
}

TEST_F(WindowTest, ThePointerIsHiddenWhileTheDisplayCountIsBelowZero) {
  OpenWindow();
  // The count starts at 0 and each call returns the new value, so two hides need two shows: at -1
  // the pointer is still hidden.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(display_.pointerShown);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_FALSE(display_.pointerShown);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_TRUE(display_.pointerShown);
}

// Without a mode there is no frame to wait for: an idle poll waits the longest, 100 ms.
TEST_F(WindowTest, AnIdlePollWaitsOnlyOnceTheQueueStayedEmpty) {
  OpenWindow();
  MSG message{};
  display_.Push(Key(true, kA));
  // Left untranslated, so that no WM_CHAR refills the queue and the next poll finds it empty.
  EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), TRUE);
  display_.waits.clear();
  EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), FALSE);
  EXPECT_TRUE(display_.waits.empty());  // the first empty poll returns at once
  EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), FALSE);
  EXPECT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE), FALSE);
  EXPECT_EQ(display_.waits, (std::vector<uint32_t>{100, 100}));
  Received.clear();
}

TEST_F(WindowTest, WithoutAWindowAWaitForMessagesSleepsUntilAQuitComes) {
  KARN_EXPECT_IN_A_CHILD({
    // The quit comes once two seconds have passed on the fake clock, which only sleeping moves;
    // a wait that spun would read the clock many times and never sleep.
    bool quitSent = false;
    auto quitAfterTwoSeconds = [&](device::FakeClock& clock) {
      if ((clock.Nanoseconds() >= 2'000'000'000u || clock.Readings() > 100'000) && !quitSent) {
        quitSent = true;
        RequestQuitFromSignal();
      }
    };
    clock_.SetReadingHook(quitAfterTwoSeconds);
    clock_.SetSleepHook(quitAfterTwoSeconds);
    MSG message{};
    EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), FALSE);  // ends only through the quit
    EXPECT_EQ(message.wParam, 255u);
    EXPECT_GE(clock_.Nanoseconds(), 2'000'000'000u);  // it slept, 100 ms at most at a time
    for (uint32_t sleep : clock_.Sleeps()) EXPECT_LE(sleep, 100u);
    clock_.SetReadingHook(nullptr);
    clock_.SetSleepHook(nullptr);
  });
}

TEST_F(WindowTest, WaitMessageReturnsForAMessageTheThreadHasNotSeen) {
  OpenWindow();
  display_.Push(Key(true, kA));
  MSG message{};
  // PM_NOREMOVE leaves the key in the queue but marks it as seen, so by itself it would no longer
  // end a WaitMessage.
  ASSERT_EQ(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE), TRUE);
  PostQuitMessage(0);  // something new
  EXPECT_EQ(WaitMessage(), TRUE);
  // Takes the key that was only looked at, then the quit.
  Pump();
  EXPECT_TRUE(quitSeen_);
  Received.clear();
}

TEST_F(WindowTest, TheScreenMetricsAreTheDesktopsWithoutAMode) {
  // Nothing here has set a mode, so these are the fake desktop's 1024 by 768, the size OpenWindow
  // gives its windows.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  EXPECT_EQ(GetSystemMetrics(SM_CMOUSEBUTTONS), 3);
  // A null instance asks for the system's predefined icon and cursor.
  EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

}  // namespace
}  // namespace karn::testing

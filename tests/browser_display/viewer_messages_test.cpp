// The page's messages as display events: one table of messages and what they must give.

#include "device/browser_display/viewer_messages.h"

#include <gtest/gtest.h>

#include <cstring>

#include "device/display/fake_display.h"
#include "device/keyboard/pc_keyboard.h"

namespace device {
namespace {

// Checks ReadViewerMessage, which turns one text message into display events, and UsageOfKeyCode,
// which turns a key's code name into its usage. Small builders make the expected events, and Same
// compares them field by field with the ones read. The first test walks a table of messages for a
// 640 by 480 screen, starting each row with an empty event list. The second sets the known code
// names against the keyboard table, so that neither holds a key the other lacks. The two tests
// share no state.
DisplayEvent Pointer(DisplayEventKind kind, int32_t x, int32_t y,
                     PointerButton button = PointerButton::None) {
  return ScriptedPointer(kind, x, y, button);
}

// Builds a key event on top of ScriptedKey, which is told only whether the key goes down: a kind
// other than KeyDown therefore gives a key-up. The layout character is set afterwards, as
// ScriptedKey takes none.
DisplayEvent Key(DisplayEventKind kind, uint16_t usage, uint16_t modifiers = 0,
                 uint32_t character = 0, bool repeat = false) {
  DisplayEvent event = ScriptedKey(kind == DisplayEventKind::KeyDown, usage, modifiers, repeat);
  event.layoutCharacter = character;
  return event;
}

// Fills in the kind and the text only; the rest keeps its defaults. Through Same this also demands
// that a text event carries nothing over from its key: in the KeyQ row the key has kModShift and
// repeat, while Text("A") has neither.
DisplayEvent Text(const char* text) {
  DisplayEvent event;
  event.kind = DisplayEventKind::TextInput;
  std::strcpy(event.text, text);
  return event;
}

// Compares the fields of all event kinds whatever the kind is, so a pointer event with a stray
// usage or a key event with a stray position fails too. The texts are compared up to their
// terminating zero; bytes after it do not count.
bool Same(const DisplayEvent& a, const DisplayEvent& b) {
  return a.kind == b.kind && a.usage == b.usage && a.layoutCharacter == b.layoutCharacter &&
         a.modifiers == b.modifiers && a.repeat == b.repeat && std::strcmp(a.text, b.text) == 0 &&
         a.x == b.x && a.y == b.y && a.button == b.button;
}

TEST(ViewerMessages, EachMessageGivesItsEvents) {
  using K = DisplayEventKind;
  const struct {
    // A letter, then fields parted by spaces. m has x and y; d and u have the button (1 left, 2
    // middle, 3 right), x and y; K has code and modifiers. k has code, modifiers, repeat flag,
    // layout character in decimal, and last the typed text, which may be empty or itself a space:
    // "32" with two spaces after it types one. A field too few or, for m and K, one too many makes
    // the message Unknown.
    const char* message;
    // Input says that the message was well formed, not that it gave an event: Lang1 is read as
    // Input with an empty list. Numbers out of range differ by field. Modifiers 64 and character
    // 1114112, one past the last Unicode code point 0x10FFFF, are Unknown.
    ViewerMessage read;
    // In the order they must come: the key first, then its text if there is any. Positions are
    // clamped to the screen, so -5 becomes 0, 640 becomes 639 and 900 becomes 479.
    std::vector<DisplayEvent> events;
  } cases[] = {
      {"a", ViewerMessage::Drawn, {}},
      {"r", ViewerMessage::LetGo, {}},
      {"m 10 20", ViewerMessage::Input, {Pointer(K::PointerMotion, 10, 20)}},
      {"m -5 900", ViewerMessage::Input, {Pointer(K::PointerMotion, 0, 479)}},
      {"m 99999999999999999999 1", ViewerMessage::Unknown, {}},
      {"d 1 3 4", ViewerMessage::Input, {Pointer(K::ButtonDown, 3, 4, PointerButton::Left)}},
      {"u 3 640 480", ViewerMessage::Input, {Pointer(K::ButtonUp, 639, 479, PointerButton::Right)}},
      {"d 2 0 0", ViewerMessage::Input, {Pointer(K::ButtonDown, 0, 0, PointerButton::Middle)}},
      {"d 4 0 0", ViewerMessage::Unknown, {}},
      {"d 1 0", ViewerMessage::Unknown, {}},
      {"m 1 2 3", ViewerMessage::Unknown, {}},
      {"k KeyA 0 0 97 a", ViewerMessage::Input, {Key(K::KeyDown, usage::kA, 0, 'a'), Text("a")}},
      {"k KeyQ 1 1 97 A",
       ViewerMessage::Input,
       {Key(K::KeyDown, usage::kQ, kModShift, 'a', true), Text("A")}},
      {"k Space 0 0 32  ",
       ViewerMessage::Input,
       {Key(K::KeyDown, usage::kSpace, 0, ' '), Text(" ")}},
      {"k Digit2 6 0 50 ",
       ViewerMessage::Input,
       {Key(K::KeyDown, usage::k2, kModCtrl | kModAlt, '2')}},
      {"k Escape 0 0 0 ", ViewerMessage::Input, {Key(K::KeyDown, usage::kEscape)}},
      {"k Semicolon 0 0 246 \xC3\xB6",
       ViewerMessage::Input,
       {Key(K::KeyDown, usage::kSemicolon, 0, 0xF6), Text("\xC3\xB6")}},
      {"k NumpadEnter 16 0 0 ",
       ViewerMessage::Input,
       {Key(K::KeyDown, usage::kKeypadEnter, kModNum)}},
      {"K ShiftLeft 1", ViewerMessage::Input, {Key(K::KeyUp, usage::kLeftShift, kModShift)}},
      {"K ShiftLeft 1 0", ViewerMessage::Unknown, {}},
      {"k Lang1 0 0 0 ", ViewerMessage::Input, {}},  // a key the table does not hold
      {"k KeyA 64 0 97 a", ViewerMessage::Unknown, {}},
      {"k KeyA 0 0 1114112 a", ViewerMessage::Unknown, {}},
      {"k KeyA", ViewerMessage::Unknown, {}},
      {"x 1 2", ViewerMessage::Unknown, {}},
      {"", ViewerMessage::Unknown, {}},
      {"mm", ViewerMessage::Unknown, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<DisplayEvent> events;
    // The size given here is what the clamped positions in the table rest on; another size needs
    // other expected values.
    EXPECT_EQ(ReadViewerMessage(c.message, 640, 480, events), c.read);
    // Has to stop the test on a mismatch, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(events.size(), c.events.size());
    for (size_t i = 0; i < events.size(); ++i) EXPECT_TRUE(Same(events[i], c.events[i])) << i;
  }
}

// Every key of the keyboard table has a KeyboardEvent.code, and no two codes share a key.
TEST(ViewerMessages, EveryKeyOfTheTableHasItsCode) {
  // The names that follow no simple pattern, 71 of them. Letters and digits are missing here
  // because the loops below build theirs; adding one here as well would put its usage into the
  // list twice and fail the count.
  const char* const codes[] = {"Enter",
                               "Escape",
                               "Backspace",
                               "Tab",
                               "Space",
                               "Minus",
                               "Equal",
                               "BracketLeft",
                               "BracketRight",
                               "Backslash",
                               "Semicolon",
                               "Quote",
                               "Backquote",
                               "Comma",
                               "Period",
                               "Slash",
                               "CapsLock",
                               "F1",
                               "F2",
                               "F3",
                               "F4",
                               "F5",
                               "F6",
                               "F7",
                               "F8",
                               "F9",
                               "F10",
                               "F11",
                               "F12",
                               "PrintScreen",
                               "ScrollLock",
                               "Pause",
                               "Insert",
                               "Home",
                               "PageUp",
                               "Delete",
                               "End",
                               "PageDown",
                               "ArrowRight",
                               "ArrowLeft",
                               "ArrowDown",
                               "ArrowUp",
                               "NumLock",
                               "NumpadDivide",
                               "NumpadMultiply",
                               "NumpadSubtract",
                               "NumpadAdd",
                               "NumpadEnter",
                               "Numpad1",
                               "Numpad2",
                               "Numpad3",
                               "Numpad4",
                               "Numpad5",
                               "Numpad6",
                               "Numpad7",
                               "Numpad8",
                               "Numpad9",
                               "Numpad0",
                               "NumpadDecimal",
                               "IntlBackslash",
                               "ContextMenu",
                               "IntlRo",
                               "IntlYen",
                               "ControlLeft",
                               "ShiftLeft",
                               "AltLeft",
                               "MetaLeft",
                               "ControlRight",
                               "ShiftRight",
                               "AltRight",
                               "MetaRight"};
  std::vector<uint16_t> found;
  for (char c = 'A'; c <= 'Z'; ++c) found.push_back(UsageOfKeyCode(std::string("Key") + c));
  for (char c = '0'; c <= '9'; ++c) found.push_back(UsageOfKeyCode(std::string("Digit") + c));
  for (const char* code : codes) found.push_back(UsageOfKeyCode(code));
  // A count of 0 means a key that no code reaches, a count of 2 means two codes for one key.
  for (const PcKey& key : PcKeys()) {
    EXPECT_EQ(std::count(found.begin(), found.end(), key.usage), 1) << "usage " << int{key.usage};
  }
  // Catches what the loop cannot see: a code that gives a usage outside the table, such as 0 for
  // an unknown name, makes the list longer than the table.
  EXPECT_EQ(found.size(), PcKeys().size());
  // The counts above would still pass if two codes had swapped their keys, so two pairs are
  // checked by value.
  EXPECT_EQ(UsageOfKeyCode("Digit0"), usage::k0);
  EXPECT_EQ(UsageOfKeyCode("KeyZ"), usage::kZ);
  // 0 is the answer for no key. These are near misses: a bare prefix, a lower-case letter, one
  // character too many, and a function key past F12.
  for (const char* none : {"", "Key", "Keya", "KeyAA", "Digit", "Digit10", "F13", "Fn"}) {
    EXPECT_EQ(UsageOfKeyCode(none), 0) << none;
  }
}

}  // namespace
}  // namespace device

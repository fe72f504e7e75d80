/*
 * Turns one text message from the browser page into display events. ReadViewerMessage picks a
 * reader by the first letter; the reader cuts space-separated fields off the front, checks them,
 * and only then appends, so a message that ends as Unknown leaves the event list as it was. Key
 * names become USB usages by pattern for letters and digits, by table for the rest. No state is
 * kept between messages.
 */
#include "device/browser_display/viewer_messages.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "device/keyboard/pc_keyboard.h"

namespace device {
namespace {

struct NamedKey {
  std::string_view code;
  uint8_t usage;
};

// Every KeyboardEvent.code of the keyboard table's keys but the letters and digits, which
// follow their own pattern.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", usage::kEnter},
    {"Escape", usage::kEscape},
    {"Backspace", usage::kBackspace},
    {"Tab", usage::kTab},
    {"Space", usage::kSpace},
    {"Minus", usage::kMinus},
    {"Equal", usage::kEquals},
    {"BracketLeft", usage::kLeftBracket},
    {"BracketRight", usage::kRightBracket},
    {"Backslash", usage::kBackslash},
    {"Semicolon", usage::kSemicolon},
    {"Quote", usage::kApostrophe},
    {"Backquote", usage::kGrave},
    {"Comma", usage::kComma},
    {"Period", usage::kPeriod},
    {"Slash", usage::kSlash},
    {"CapsLock", usage::kCapsLock},
    {"F1", usage::kF1},
    {"F2", usage::kF2},
    {"F3", usage::kF3},
    {"F4", usage::kF4},
    {"F5", usage::kF5},
    {"F6", usage::kF6},
    {"F7", usage::kF7},
    {"F8", usage::kF8},
    {"F9", usage::kF9},
    {"F10", usage::kF10},
    {"F11", usage::kF11},
    {"F12", usage::kF12},
    {"PrintScreen", usage::kPrintScreen},
    {"ScrollLock", usage::kScrollLock},
    {"Pause", usage::kPause},
    {"Insert", usage::kInsert},
    {"Home", usage::kHome},
    {"PageUp", usage::kPageUp},
    {"Delete", usage::kDelete},
    {"End", usage::kEnd},
    {"PageDown", usage::kPageDown},
    {"ArrowRight", usage::kRight},
    {"ArrowLeft", usage::kLeft},
    {"ArrowDown", usage::kDown},
    {"ArrowUp", usage::kUp},
    {"NumLock", usage::kNumLock},
    {"NumpadDivide", usage::kKeypadSlash},
    {"NumpadMultiply", usage::kKeypadAsterisk},
    {"NumpadSubtract", usage::kKeypadMinus},
    {"NumpadAdd", usage::kKeypadPlus},
    {"NumpadEnter", usage::kKeypadEnter},
    {"Numpad1", usage::kKeypad1},
    {"Numpad2", usage::kKeypad2},
    {"Numpad3", usage::kKeypad3},
    {"Numpad4", usage::kKeypad4},
    {"Numpad5", usage::kKeypad5},
    {"Numpad6", usage::kKeypad6},
    {"Numpad7", usage::kKeypad7},
    {"Numpad8", usage::kKeypad8},
    {"Numpad9", usage::kKeypad9},
    {"Numpad0", usage::kKeypad0},
    {"NumpadDecimal", usage::kKeypadPeriod},
    {"IntlBackslash", usage::kNonUsBackslash},
    {"ContextMenu", usage::kApplication},
    {"IntlRo", usage::kInternational1},
    {"IntlYen", usage::kInternational3},
    {"ControlLeft", usage::kLeftCtrl},
    {"ShiftLeft", usage::kLeftShift},
    {"AltLeft", usage::kLeftAlt},
    {"MetaLeft", usage::kLeftWindows},
    {"ControlRight", usage::kRightCtrl},
    {"ShiftRight", usage::kRightShift},
    {"AltRight", usage::kRightAlt},
    {"MetaRight", usage::kRightWindows},
};

// The next field up to a space; the rest stays in `text` after that space.
std::string_view Field(std::string_view& text) {
  const size_t space = text.find(' ');
  const std::string_view field = text.substr(0, space);
  // Without the npos case, npos + 1 would wrap to 0 and hand the whole text back. After the last
  // field the text is empty, so a further call yields an empty field, which Number refuses: that
  // is how a missing number is noticed.
  text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
  return field;
}

// True only when the whole field is a decimal number that fits: "-5" passes; "12x", "+5" and an
// empty field fail. `value` may be written even on failure, as with "12x".
bool Number(std::string_view field, int64_t& value) {
  const char* end = field.data() + field.size();
  const auto result = std::from_chars(field.data(), end, value);
  return !field.empty() && result.ec == std::errc{} && result.ptr == end;
}

// With a size of 640, 700 becomes 639 and -5 becomes 0. A size of 0 gives 0, since size - 1 would
// wrap to a huge limit.
int32_t Inside(int64_t value, uint32_t size) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, 0, size == 0 ? 0 : size - 1));
}

// In a 640 x 480 mode, "d 1 700 20" appends a ButtonDown of the left button at (639, 20).
bool ReadPointer(char kind, std::string_view rest, uint32_t width, uint32_t height,
                 std::vector<DisplayEvent>& events) {
  DisplayEvent event;
  int64_t button = 0;
  int64_t x = 0;
  int64_t y = 0;
  // Motion has no button field; reading one would swallow its X. The range check keeps the cast to
  // PointerButton below on a named value.
  if (kind != 'm' && (!Number(Field(rest), button) || button < 1 || button > 3)) return false;
  if (!Number(Field(rest), x) || !Number(Field(rest), y) || !rest.empty()) return false;
  event.kind = kind == 'm'   ? DisplayEventKind::PointerMotion
               : kind == 'd' ? DisplayEventKind::ButtonDown
                             : DisplayEventKind::ButtonUp;
  event.button = kind == 'm' ? PointerButton::None : static_cast<PointerButton>(button);
  event.x = Inside(x, width);
  event.y = Inside(y, height);
  events.push_back(event);
  return true;
}

// "k KeyA 0 0 97 a" appends a KeyDown with usage kA and character 97, then a TextInput holding
// "a".
bool ReadKey(bool down, std::string_view rest, std::vector<DisplayEvent>& events) {
  DisplayEvent event;
  event.kind = down ? DisplayEventKind::KeyDown : DisplayEventKind::KeyUp;
  event.usage = UsageOfKeyCode(Field(rest));
  int64_t modifiers = 0;
  if (!Number(Field(rest), modifiers) || modifiers < 0 || modifiers > 0x1F) return false;
  event.modifiers = static_cast<uint16_t>(modifiers);
  if (down) {
    int64_t repeat = 0;
    int64_t character = 0;
    if (!Number(Field(rest), repeat) || !Number(Field(rest), character) || character < 0 ||
        character > 0x10FFFF) {
      return false;
    }
    event.repeat = repeat != 0;
    event.layoutCharacter = static_cast<uint32_t>(character);
  } else if (!rest.empty()) {
    return false;
  }
  // Tested after the numbers, so a malformed message stays Unknown even for such a key, while a
  // well-formed one counts as Input without events.
  if (event.usage == 0) return true;  // a key the table does not hold: nothing
  events.push_back(event);
  // The rest is not split further, so a typed space survives. The strict comparison leaves room
  // for the terminating NUL: up to 7 bytes fit, and longer text is dropped while its key down
  // stays.
  if (down && !rest.empty() && rest.size() < sizeof event.text) {
    DisplayEvent text;
    text.kind = DisplayEventKind::TextInput;
    std::memcpy(text.text, rest.data(), rest.size());
    events.push_back(text);
  }
  return true;
}

}  // namespace

uint16_t UsageOfKeyCode(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<uint16_t>(usage::kA + (code[3] - 'A'));
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    // USB usages put 0 after 9, so it cannot be counted from k1 like the others: "Digit3" gives k1
    // + 2.
    return code[5] == '0' ? usage::k0 : static_cast<uint16_t>(usage::k1 + (code[5] - '1'));
  }
  for (const NamedKey& key : kNamedKeys) {
    if (key.code == code) return key.usage;
  }
  return 0;
}

ViewerMessage ReadViewerMessage(std::string_view message, uint32_t width, uint32_t height,
                                std::vector<DisplayEvent>& events) {
  if (message == "a") return ViewerMessage::Drawn;
  if (message == "r") return ViewerMessage::LetGo;
  // The length is tested first because message[1] must exist.
  if (message.size() < 2 || message[1] != ' ') return ViewerMessage::Unknown;
  const char kind = message[0];
  const std::string_view rest = message.substr(2);
  bool read = false;
  switch (kind) {
    case 'm':
    case 'd':
    case 'u':
      read = ReadPointer(kind, rest, width, height, events);
      break;
    case 'k':
    case 'K':
      read = ReadKey(kind == 'k', rest, events);
      break;
    default:
      break;
  }
  return read ? ViewerMessage::Input : ViewerMessage::Unknown;
}

}  // namespace device

#include "device/terminal/key_decoder.h"

#include <algorithm>
#include <cstring>

#include "device/charset/cp437.h"

namespace device {
namespace {

constexpr uint8_t kEsc = 0x1B;

// --- Keys ---

// clang-format off
enum class Special : uint8_t {
  Up, Down, Right, Left, Home, End, Insert, Delete, PageUp, PageDown, Begin,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

struct SpecialKey {
  uint8_t scanCode;
  uint8_t virtualKey;
  bool grey;
};

// Indexed by Special.
constexpr SpecialKey kSpecialKeys[] = {
    {scan::kUp, vk::kUp, true},         {scan::kDown, vk::kDown, true},
    {scan::kRight, vk::kRight, true},   {scan::kLeft, vk::kLeft, true},
    {scan::kHome, vk::kHome, true},     {scan::kEnd, vk::kEnd, true},
    {scan::kInsert, vk::kInsert, true}, {scan::kDelete, vk::kDelete, true},
    {scan::kPageUp, vk::kPrior, true},  {scan::kPageDown, vk::kNext, true},
    {scan::kKeypad5, vk::kClear, false},
    {59, vk::kF1 + 0, false},  {60, vk::kF1 + 1, false},  {61, vk::kF1 + 2, false},
    {62, vk::kF1 + 3, false},  {63, vk::kF1 + 4, false},  {64, vk::kF1 + 5, false},
    {65, vk::kF1 + 6, false},  {66, vk::kF1 + 7, false},  {67, vk::kF1 + 8, false},
    {68, vk::kF1 + 9, false},  {scan::kF11, vk::kF1 + 10, false},
    {scan::kF12, vk::kF1 + 11, false},
};
// clang-format on

Special FunctionKey(int number) {
  return static_cast<Special>(static_cast<int>(Special::F1) + number - 1);
}

InputEvent SpecialKeyEvent(Special which, uint8_t modifiers) {
  const SpecialKey& key = kSpecialKeys[static_cast<int>(which)];
  InputEvent event;
  event.key.scanCode = key.scanCode;
  event.key.virtualKey = key.virtualKey;
  event.key.grey = key.grey;
  event.key.modifiers = modifiers;
  return event;
}

// Scan code, virtual key and Shift of each printable ASCII character on a US keyboard.
struct AsciiKey {
  uint8_t scanCode;
  uint8_t virtualKey;
  bool shift;
};

AsciiKey AsciiKeyOf(uint8_t c) {
  static constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (c >= 'a' && c <= 'z') return {kLetterScan[c - 'a'], static_cast<uint8_t>(c - 32), false};
  if (c >= 'A' && c <= 'Z') return {kLetterScan[c - 'A'], c, true};
  if (c >= '1' && c <= '9') return {static_cast<uint8_t>(c - '1' + 2), c, false};
  if (c == '0') return {11, '0', false};
  struct Symbol {
    char plain, shifted;
    uint8_t scanCode, virtualKey;
  };
  static constexpr Symbol kSymbols[] = {
      {'-', '_', 12, 0xBD}, {'=', '+', 13, 0xBB},  {'[', '{', 26, 0xDB}, {']', '}', 27, 0xDD},
      {';', ':', 39, 0xBA}, {'\'', '"', 40, 0xDE}, {'`', '~', 41, 0xC0}, {'\\', '|', 43, 0xDC},
      {',', '<', 51, 0xBC}, {'.', '>', 52, 0xBE},  {'/', '?', 53, 0xBF}, {' ', ' ', 57, 0x20},
  };
  for (const Symbol& s : kSymbols) {
    if (c == static_cast<uint8_t>(s.plain)) return {s.scanCode, s.virtualKey, false};
    if (c == static_cast<uint8_t>(s.shifted)) return {s.scanCode, s.virtualKey, true};
  }
  static constexpr char kShiftedDigits[] = "!@#$%^&*()";
  for (int i = 0; i < 10; ++i) {
    if (c == static_cast<uint8_t>(kShiftedDigits[i])) {
      uint8_t digit = static_cast<uint8_t>(i == 9 ? '0' : '1' + i);
      return {static_cast<uint8_t>(i + 2), digit, true};
    }
  }
  return {0, 0, false};
}

InputEvent KeyWith(uint8_t character, uint8_t scanCode, uint8_t virtualKey, uint8_t modifiers,
                   char32_t unicode) {
  InputEvent event;
  event.key.character = character;
  event.key.scanCode = scanCode;
  event.key.virtualKey = virtualKey;
  event.key.modifiers = modifiers;
  event.key.unicode = unicode;
  return event;
}

// The key of a single byte below 0x80 (control codes as the Ctrl keys that type them).
InputEvent ByteKey(uint8_t c, uint8_t modifiers) {
  switch (c) {
    case 0x00:
      return KeyWith(0, 3, '2', modifiers | kModCtrl, 0);
    case 0x08:
    case 0x7F:
      return KeyWith(8, scan::kBackspace, vk::kBack, modifiers, 8);
    case 0x09:
      return KeyWith(9, scan::kTab, vk::kTab, modifiers, 9);
    case 0x0A:
      return KeyWith(10, scan::kEnter, vk::kReturn, modifiers | kModCtrl, 10);
    case 0x0D:
      return KeyWith(13, scan::kEnter, vk::kReturn, modifiers, 13);
    case kEsc:
      return KeyWith(27, scan::kEscape, vk::kEscape, modifiers, 27);
    case 0x1C:
      return KeyWith(c, 43, 0xDC, modifiers | kModCtrl, c);
    case 0x1D:
      return KeyWith(c, 27, 0xDD, modifiers | kModCtrl, c);
    case 0x1E:
      return KeyWith(c, 7, '6', modifiers | kModCtrl | kModShift, c);
    case 0x1F:
      return KeyWith(c, 12, 0xBD, modifiers | kModCtrl, c);
    default:
      break;
  }
  if (c < 0x20) {
    AsciiKey letter = AsciiKeyOf(static_cast<uint8_t>('a' + c - 1));
    return KeyWith(c, letter.scanCode, letter.virtualKey, modifiers | kModCtrl, c);
  }
  AsciiKey key = AsciiKeyOf(c);
  return KeyWith(c, key.scanCode, key.virtualKey,
                 static_cast<uint8_t>(modifiers | (key.shift ? kModShift : 0)), c);
}

// The key of a character outside ASCII: its CP437 form, or '?' when CP437 has none.
InputEvent UnicodeKey(char32_t code, uint8_t modifiers) {
  uint8_t character = '?';
  UnicodeToCp437(code, character);
  return KeyWith(character, 0, 0, modifiers, code);
}

// A key reported by its character code with xterm modifiers (CSI u, CSI 27;m;c~).
bool CodeKey(int code, uint8_t modifiers, InputEvent& event) {
  switch (code) {
    case 9:
      event = ByteKey(9, modifiers);
      return true;
    case 13:
      event = ByteKey(13, modifiers);
      return true;
    case 27:
      event = ByteKey(kEsc, modifiers);
      return true;
    case 8:
    case 127:
      event = ByteKey(8, modifiers);
      return true;
    default:
      break;
  }
  if (code >= 0x20 && code < 0x7F) {
    uint8_t c = static_cast<uint8_t>(code);
    if ((modifiers & kModShift) && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
    if ((modifiers & kModCtrl) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      AsciiKey letter = AsciiKeyOf(c);
      event = KeyWith(static_cast<uint8_t>(c & 0x1F), letter.scanCode, letter.virtualKey, modifiers,
                      static_cast<char32_t>(c & 0x1F));
      return true;
    }
    event = ByteKey(c, modifiers);
    event.key.modifiers = static_cast<uint8_t>(event.key.modifiers | modifiers);
    return true;
  }
  if (code >= 0x80 && code < 0xE000) {  // the kitty protocol's own key numbers lie above
    event = UnicodeKey(static_cast<char32_t>(code), modifiers);
    return true;
  }
  return false;
}

// xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
uint8_t ModifiersFromParameter(int parameter) {
  if (parameter < 2) return 0;
  int bits = parameter - 1;
  uint8_t modifiers = 0;
  if (bits & 1) modifiers |= kModShift;
  if (bits & (2 | 8)) modifiers |= kModAlt;
  if (bits & 4) modifiers |= kModCtrl;
  return modifiers;
}

// --- Sequences ---

struct Parameters {
  static constexpr int kMax = 8;
  int values[kMax] = {};
  int count = 0;
  bool odd = false;  // a byte other than digits and separators among them

  int At(int index, int fallback = 0) const {
    return index < count && values[index] != 0 ? values[index] : fallback;
  }
};

// Collects parameter bytes (0x30-0x3F) from b[i]; answers the index after them.
size_t ReadParameters(const uint8_t* b, size_t n, size_t i, Parameters& p) {
  bool inSubParameter = false;
  bool any = false;
  for (; i < n && b[i] >= 0x30 && b[i] <= 0x3F; ++i) {
    uint8_t c = b[i];
    if (!any) {
      p.count = 1;
      any = true;
    }
    if (c >= '0' && c <= '9') {
      if (inSubParameter || p.count > Parameters::kMax) continue;
      int& v = p.values[p.count - 1];
      v = std::min(v * 10 + (c - '0'), 65535);
    } else if (c == ';') {
      inSubParameter = false;
      if (p.count <= Parameters::kMax) ++p.count;
    } else if (c == ':') {
      inSubParameter = true;
    } else {
      p.odd = true;
    }
  }
  if (p.count > Parameters::kMax) p.count = Parameters::kMax;
  return i;
}

enum class Step { NeedMore, Done };

struct Outcome {
  size_t consumed = 0;
  bool hasEvent = false;
  InputEvent event;
};

void SetEvent(Outcome& out, const InputEvent& event) {
  out.hasEvent = true;
  out.event = event;
}

class MouseState {
 public:
  explicit MouseState(uint8_t& buttons) : buttons_(buttons) {}

  // A report in xterm's button code: low two bits the button (3: released in X10), 4 Shift,
  // 8 Alt, 16 Ctrl, 32 motion, 64 wheel. Columns and rows are 1-based.
  bool Report(int code, int column, int row, bool sgr, bool release, InputEvent& event) {
    if (code < 0 || (code & 128)) return false;  // extra buttons are not a console's
    MouseEvent mouse;
    mouse.column = static_cast<uint16_t>(std::clamp(column - 1, 0, 65535));
    mouse.row = static_cast<uint16_t>(std::clamp(row - 1, 0, 65535));
    if (code & 4) mouse.modifiers |= kModShift;
    if (code & 8) mouse.modifiers |= kModAlt;
    if (code & 16) mouse.modifiers |= kModCtrl;
    int low = code & 3;
    static constexpr uint8_t kButtonBits[3] = {kMouseLeft, kMouseMiddle, kMouseRight};
    if (code & 64) {
      if (low > 1) return false;  // sideways wheel
      mouse.action = low == 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
    } else if (code & 32) {
      mouse.action = MouseAction::Move;
    } else if (low == 3 && !sgr) {
      mouse.action = MouseAction::Release;
      buttons_ = 0;  // X10 does not say which button came up
    } else if (low == 3) {
      return false;
    } else if (release) {
      mouse.action = MouseAction::Release;
      buttons_ = static_cast<uint8_t>(buttons_ & ~kButtonBits[low]);
    } else {
      mouse.action = MouseAction::Press;
      buttons_ = static_cast<uint8_t>(buttons_ | kButtonBits[low]);
    }
    mouse.buttons = buttons_;
    event = InputEvent{};
    event.kind = InputKind::Mouse;
    event.mouse = mouse;
    return true;
  }

 private:
  uint8_t& buttons_;
};

bool TildeKey(int number, uint8_t modifiers, InputEvent& event) {
  Special which;
  switch (number) {
    case 1:
    case 7:
      which = Special::Home;
      break;
    case 2:
      which = Special::Insert;
      break;
    case 3:
      which = Special::Delete;
      break;
    case 4:
    case 8:
      which = Special::End;
      break;
    case 5:
      which = Special::PageUp;
      break;
    case 6:
      which = Special::PageDown;
      break;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      which = FunctionKey(number - 10);
      break;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      which = FunctionKey(number - 11);
      break;
    case 23:
    case 24:
      which = FunctionKey(number - 12);
      break;
    default:
      return false;
  }
  event = SpecialKeyEvent(which, modifiers);
  return true;
}

bool LetterKey(uint8_t final, uint8_t modifiers, InputEvent& event) {
  switch (final) {
    case 'A':
      event = SpecialKeyEvent(Special::Up, modifiers);
      return true;
    case 'B':
      event = SpecialKeyEvent(Special::Down, modifiers);
      return true;
    case 'C':
      event = SpecialKeyEvent(Special::Right, modifiers);
      return true;
    case 'D':
      event = SpecialKeyEvent(Special::Left, modifiers);
      return true;
    case 'H':
      event = SpecialKeyEvent(Special::Home, modifiers);
      return true;
    case 'F':
      event = SpecialKeyEvent(Special::End, modifiers);
      return true;
    case 'E':
      event = SpecialKeyEvent(Special::Begin, modifiers);
      return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      event = SpecialKeyEvent(FunctionKey(final - 'P' + 1), modifiers);
      return true;
    default:
      return false;
  }
}

bool DispatchCsi(uint8_t marker, const Parameters& p, uint8_t final, MouseState& mouse,
                 InputEvent& event) {
  if (p.odd) return false;
  if (marker == '<') {
    if ((final != 'M' && final != 'm') || p.count < 3) return false;
    return mouse.Report(p.values[0], p.values[1], p.values[2], true, final == 'm', event);
  }
  if (marker != 0) return false;
  uint8_t modifiers = ModifiersFromParameter(p.At(1));
  switch (final) {
    case '~':
      if (p.At(0) == 27) return CodeKey(p.At(2), ModifiersFromParameter(p.At(1)), event);
      return TildeKey(p.At(0), modifiers, event);
    case '^':  // rxvt: Ctrl with the '~' keys
      return TildeKey(p.At(0), kModCtrl, event);
    case '$':  // rxvt: Shift with the '~' keys
      return TildeKey(p.At(0), kModShift, event);
    case 'u':
      return CodeKey(p.At(0), modifiers, event);
    case 'Z':
      event = ByteKey(9, kModShift);
      return true;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift with the arrows
      return LetterKey(static_cast<uint8_t>(final - 'a' + 'A'), kModShift, event);
    case 'M':  // urxvt mouse: CSI b;x;y M with b offset by 32
      if (p.count < 3) return false;
      return mouse.Report(p.values[0] - 32, p.values[1], p.values[2], false, false, event);
    default:
      return LetterKey(final, modifiers, event);
  }
}

bool DispatchSs3(const Parameters& p, uint8_t final, InputEvent& event) {
  if (p.odd) return false;
  uint8_t modifiers = ModifiersFromParameter(p.count > 0 ? p.values[p.count - 1] : 0);
  if (final == 'M') {
    event = ByteKey(13, modifiers);
    return true;
  }
  if (final >= 'a' && final <= 'd') {  // rxvt: Ctrl with the arrows
    return LetterKey(static_cast<uint8_t>(final - 'a' + 'A'), kModCtrl, event);
  }
  if ((final >= 'j' && final <= 'y') || final == 'X') {  // the keypad in application mode
    static constexpr char kKeypad[] = "*+,-./0123456789";
    uint8_t c = final == 'X' ? '=' : static_cast<uint8_t>(kKeypad[final - 'j']);
    event = ByteKey(c, modifiers);
    return true;
  }
  return LetterKey(final, modifiers, event);
}

bool IsFinalByte(uint8_t c) {
  return c >= 0x40 && c <= 0x7E;
}

// CSI body from b[i] (after ESC [).
Step ParseCsi(const uint8_t* b, size_t n, size_t i, MouseState& mouse, Outcome& out) {
  if (i >= n) return Step::NeedMore;
  if (b[i] == '[') {  // Linux console F1-F5: CSI [ A .. CSI [ E
    if (i + 1 >= n) return Step::NeedMore;
    uint8_t f = b[i + 1];
    if (!IsFinalByte(f)) {
      out.consumed = i + 1;
      return Step::Done;
    }
    out.consumed = i + 2;
    if (f >= 'A' && f <= 'E') SetEvent(out, SpecialKeyEvent(FunctionKey(f - 'A' + 1), 0));
    return Step::Done;
  }
  if (b[i] == 'M') {  // X10 mouse: three raw bytes follow, each offset by 32
    if (n < i + 4) return Step::NeedMore;
    out.consumed = i + 4;
    InputEvent event;
    if (mouse.Report(b[i + 1] - 32, b[i + 2] - 32, b[i + 3] - 32, false, false, event)) {
      SetEvent(out, event);
    }
    return Step::Done;
  }
  uint8_t marker = 0;
  if (b[i] >= 0x3C && b[i] <= 0x3F) marker = b[i++];
  Parameters p;
  i = ReadParameters(b, n, i, p);
  bool intermediate = false;
  for (; i < n && b[i] >= 0x20 && b[i] <= 0x2F; ++i) intermediate = true;
  if (i >= n) return Step::NeedMore;
  if (!IsFinalByte(b[i])) {  // broken: drop what came before the byte that broke it
    out.consumed = i;
    return Step::Done;
  }
  out.consumed = i + 1;
  InputEvent event;
  if (!intermediate && DispatchCsi(marker, p, b[i], mouse, event)) SetEvent(out, event);
  return Step::Done;
}

// SS3 body from b[i] (after ESC O).
Step ParseSs3(const uint8_t* b, size_t n, size_t i, Outcome& out) {
  Parameters p;
  i = ReadParameters(b, n, i, p);
  if (i >= n) return Step::NeedMore;
  if (!IsFinalByte(b[i])) {
    out.consumed = i;
    return Step::Done;
  }
  out.consumed = i + 1;
  InputEvent event;
  if (DispatchSs3(p, b[i], event)) SetEvent(out, event);
  return Step::Done;
}

// One character: a byte below 0x80 or a UTF-8 sequence. Invalid bytes are dropped.
Step ParseCharacter(const uint8_t* b, size_t n, bool timeUp, uint8_t modifiers, Outcome& out) {
  uint8_t c = b[0];
  if (c < 0x80) {
    out.consumed = 1;
    SetEvent(out, ByteKey(c, modifiers));
    return Step::Done;
  }
  size_t length = 0;
  char32_t code = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
    code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    code = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    code = c & 0x07;
  }
  out.consumed = 1;
  if (length == 0) return Step::Done;
  for (size_t k = 1; k < length; ++k) {
    if (k >= n) {
      if (timeUp) return Step::Done;
      return Step::NeedMore;
    }
    uint8_t low = 0x80, high = 0xBF;
    if (k == 1) {
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;  // no surrogates
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    }
    if (b[k] < low || b[k] > high) return Step::Done;
    code = (code << 6) | (b[k] & 0x3F);
  }
  out.consumed = length;
  SetEvent(out, UnicodeKey(code, modifiers));
  return Step::Done;
}

void AddAlt(Outcome& out) {
  if (out.hasEvent && out.event.kind == InputKind::Key) {
    out.event.key.modifiers = static_cast<uint8_t>(out.event.key.modifiers | kModAlt);
  }
}

Step Parse(const uint8_t* b, size_t n, bool timeUp, MouseState& mouse, Outcome& out) {
  if (b[0] != kEsc) return ParseCharacter(b, n, timeUp, 0, out);
  if (n == 1) {
    if (!timeUp) return Step::NeedMore;
    out.consumed = 1;
    SetEvent(out, ByteKey(kEsc, 0));
    return Step::Done;
  }
  uint8_t second = b[1];
  if (second == '[' || second == 'O') {
    Step step = second == '[' ? ParseCsi(b, n, 2, mouse, out) : ParseSs3(b, n, 2, out);
    if (step == Step::Done) return step;
    if (!timeUp) return Step::NeedMore;
    if (n == 2) {  // Alt+[ or Alt+O typed alone
      out.consumed = 2;
      SetEvent(out, ByteKey(second, kModAlt));
    } else {  // an unfinished sequence: dropped whole
      out.consumed = n;
    }
    return Step::Done;
  }
  if (second == kEsc) {
    if (n == 2 && !timeUp) return Step::NeedMore;
    if (n > 2 && (b[2] == '[' || b[2] == 'O')) {
      Step step = Parse(b + 1, n - 1, timeUp, mouse, out);
      if (step == Step::NeedMore) return step;
      out.consumed += 1;
      AddAlt(out);
      return step;
    }
    out.consumed = 1;  // Esc pressed twice
    SetEvent(out, ByteKey(kEsc, 0));
    return Step::Done;
  }
  Outcome character;
  Step step = ParseCharacter(b + 1, n - 1, timeUp, kModAlt, character);
  if (step == Step::NeedMore) return step;
  if (!character.hasEvent) {  // ESC before a broken character: the Esc key alone
    out.consumed = 1;
    SetEvent(out, ByteKey(kEsc, 0));
    return Step::Done;
  }
  out = character;
  out.consumed += 1;
  return Step::Done;
}

}  // namespace

void KeyDecoder::Decode(bool timeUp) {
  MouseState mouse(mouse_buttons_);
  size_t start = 0;
  while (start < pending_count_) {
    Outcome out;
    if (Parse(pending_ + start, pending_count_ - start, timeUp, mouse, out) == Step::NeedMore) {
      break;
    }
    if (out.hasEvent) events_.push_back(out.event);
    start += out.consumed;
  }
  if (start > 0) {
    std::memmove(pending_, pending_ + start, pending_count_ - start);
    pending_count_ -= start;
  }
}

void KeyDecoder::Feed(const uint8_t* bytes, size_t count, uint64_t now_ms) {
  if (count > 0) last_byte_ms_ = now_ms;
  for (size_t k = 0; k < count; ++k) {
    uint8_t c = bytes[k];
    if (skipping_sequence_) {
      // The tail of an overlong sequence ends at its final byte; a control byte or ESC
      // ends it too and is decoded.
      if (IsFinalByte(c)) {
        skipping_sequence_ = false;
        continue;
      }
      if (c >= 0x20 && c < 0x7F) continue;
      skipping_sequence_ = false;
    }
    pending_[pending_count_++] = c;
    if (pending_count_ == kMaxSequenceBytes) {
      Decode(false);
      if (pending_count_ == kMaxSequenceBytes) {
        pending_count_ = 0;
        skipping_sequence_ = true;
      }
    }
  }
  Decode(false);
}

void KeyDecoder::ResolveTimeout(uint64_t now_ms) {
  if (pending_count_ > 0 && now_ms - last_byte_ms_ >= kEscapeTimeoutMs) Decode(true);
}

bool KeyDecoder::Next(InputEvent& event, uint64_t now_ms) {
  if (events_.empty()) ResolveTimeout(now_ms);
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

bool KeyDecoder::Peek(InputEvent& event, uint64_t now_ms) {
  if (events_.empty()) ResolveTimeout(now_ms);
  if (events_.empty()) return false;
  event = events_.front();
  return true;
}

void KeyDecoder::EndOfInput() {
  skipping_sequence_ = false;
  Decode(true);
}

int32_t KeyDecoder::MillisecondsUntilTimeout(uint64_t now_ms) const {
  if (pending_count_ == 0) return -1;
  uint64_t due = last_byte_ms_ + kEscapeTimeoutMs;
  return now_ms >= due ? 0 : static_cast<int32_t>(due - now_ms);
}

}  // namespace device

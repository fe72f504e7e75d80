// The sequence grammar of the key decoder: CSI and SS3 sequences with their parameters,
// OSC, DCS and APC strings, ESC as the Alt prefix, and UTF-8. What a sequence means is looked up in
// the table of sequence_keys.cpp; characters and mouse reports are the other parts'
// (key_decoder_parts.h).

#include "device/terminal/key_decoder.h"

#include <algorithm>
#include <cstring>

#include "device/terminal/key_decoder_parts.h"

namespace device {
namespace {

using decoding::ByteKey;
using decoding::CodeKey;
using decoding::kEsc;
using decoding::MouseState;
using decoding::SequenceForm;
using decoding::SequenceKey;
using decoding::UnicodeKey;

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
  bool hasReply = false;
  InputEvent event;
  TerminalReply reply;
};

void SetEvent(Outcome& out, const InputEvent& event) {
  out.hasEvent = true;
  out.event = event;
}

bool LetterKey(uint8_t final, uint8_t modifiers, InputEvent& event) {
  return SequenceKey(SequenceForm::kLetter, 0, final, modifiers, event);
}

bool TildeKey(int number, uint8_t modifiers, InputEvent& event) {
  return SequenceKey(SequenceForm::kTilde, number, '~', modifiers, event);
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

constexpr uint8_t kBel = 0x07;
constexpr uint8_t kCan = 0x18;
constexpr uint8_t kSub = 0x1A;

// What follows ESC to begin an OSC, DCS or APC string.
bool IsStringIntroducer(uint8_t c) {
  return c == ']' || c == 'P' || c == '_';
}

// What follows ESC to begin a sequence or a string.
bool IsIntroducer(uint8_t c) {
  return c == '[' || c == 'O' || IsStringIntroducer(c);
}

// The reply a CSI sequence is, if it is one: what a terminal answers to the questions a
// program asks it (no key ends in these).
bool CsiReply(uint8_t marker, uint8_t intermediate, const Parameters& p, uint8_t final,
              TerminalReply& reply) {
  if (p.odd) return false;
  if (marker == '?' && intermediate == 0 && final == 'c') {
    reply.kind = ReplyKind::DeviceAttributes;
  } else if (marker == '?' && intermediate == 0 && final == 'S') {
    reply.kind = ReplyKind::GraphicsAttribute;
  } else if (marker == '?' && intermediate == '$' && final == 'y') {
    reply.kind = ReplyKind::ModeReport;
  } else if (marker == 0 && intermediate == 0 && final == 't') {
    reply.kind = ReplyKind::WindowReport;
  } else {
    return false;
  }
  reply.parameterCount = static_cast<uint8_t>(p.count);
  for (int k = 0; k < p.count; ++k) reply.parameters[k] = static_cast<uint32_t>(p.values[k]);
  return true;
}

// The reply a string is, from its introducer and the start of its body: kitty's graphics
// answers (APC G) and the terminal's name (DCS > |).
bool StringReply(uint8_t introducer, const uint8_t* body, size_t length, TerminalReply& reply) {
  size_t skip = 0;
  if (introducer == '_' && length >= 1 && body[0] == 'G') {
    reply.kind = ReplyKind::KittyGraphics;
    skip = 1;
  } else if (introducer == 'P' && length >= 2 && body[0] == '>' && body[1] == '|') {
    reply.kind = ReplyKind::Version;
    skip = 2;
  } else {
    return false;
  }
  const size_t kept = std::min(length - skip, TerminalReply::kMaxText);
  std::memcpy(reply.text, body + skip, kept);
  reply.textLength = static_cast<uint8_t>(kept);
  return true;
}

// A string's body from b[i] (after ESC and its introducer), up to its end. A terminal ends
// its string replies with BEL or ST: one cut short by another ESC was none, but Alt with the
// introducer (Alt+] typed before an answer arrives), and what followed is decoded anew.
Step ParseString(const uint8_t* b, size_t n, size_t i, Outcome& out) {
  const size_t bodyStart = i;
  for (; i < n; ++i) {
    if (b[i] == kCan || b[i] == kSub) {
      out.consumed = i + 1;
      return Step::Done;
    }
    const bool bell = b[i] == kBel;
    if (!bell && b[i] != kEsc) continue;
    if (!bell && i + 1 >= n) return Step::NeedMore;
    if (!bell && b[i + 1] != '\\') {
      out.consumed = 2;
      SetEvent(out, ByteKey(b[1], kModAlt));
      return Step::Done;
    }
    out.consumed = bell ? i + 1 : i + 2;
    out.hasReply = StringReply(b[1], b + bodyStart, i - bodyStart, out.reply);
    return Step::Done;
  }
  return Step::NeedMore;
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
    InputEvent event;
    if (SequenceKey(SequenceForm::kLinuxConsole, 0, f, 0, event)) SetEvent(out, event);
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
  uint8_t intermediate = 0;
  for (; i < n && b[i] >= 0x20 && b[i] <= 0x2F; ++i) intermediate = intermediate == 0 ? b[i] : 0xFF;
  if (i >= n) return Step::NeedMore;
  if (!IsFinalByte(b[i])) {  // broken: drop what came before the byte that broke it
    out.consumed = i;
    return Step::Done;
  }
  out.consumed = i + 1;
  out.hasReply = CsiReply(marker, intermediate, p, b[i], out.reply);
  InputEvent event;
  if (!out.hasReply && intermediate == 0 && DispatchCsi(marker, p, b[i], mouse, event)) {
    SetEvent(out, event);
  }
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
  if (IsIntroducer(second)) {
    Step step = second == '['   ? ParseCsi(b, n, 2, mouse, out)
                : second == 'O' ? ParseSs3(b, n, 2, out)
                                : ParseString(b, n, 2, out);
    if (step == Step::Done) return step;
    if (!timeUp) return Step::NeedMore;
    if (n == 2) {  // Alt+[, Alt+O, Alt+] ... typed alone
      out.consumed = 2;
      SetEvent(out, ByteKey(second, kModAlt));
    } else {  // an unfinished sequence or string: dropped whole
      out.consumed = n;
    }
    return Step::Done;
  }
  if (second == kEsc) {
    if (n == 2 && !timeUp) return Step::NeedMore;
    if (n > 2 && (b[2] == '[' || b[2] == 'O')) {
      Step step = Parse(b + 1, n - 1, timeUp, mouse, out);
      if (step == Step::NeedMore) return step;
      if (!out.hasEvent) {  // a terminal's reply follows: the first ESC is the Esc key
        out = Outcome{};
        out.consumed = 1;
        SetEvent(out, ByteKey(kEsc, 0));
        return Step::Done;
      }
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

void KeyDecoder::TakeReply(const TerminalReply& reply) {
  if (reply.kind == ReplyKind::DeviceAttributes) ++deviceAttributeAnswers_;
  if (!keepReplies_ || dropEvents_) return;
  InputEvent event;
  event.kind = InputKind::Reply;
  event.reply = reply;
  events_.push_back(event);
}

void KeyDecoder::Decode(bool timeUp) {
  MouseState mouse(mouseButtons_);
  size_t start = 0;
  while (start < pendingCount_) {
    Outcome out;
    if (Parse(pending_ + start, pendingCount_ - start, timeUp, mouse, out) == Step::NeedMore) {
      break;
    }
    if (out.hasEvent && !dropEvents_) events_.push_back(out.event);
    if (out.hasReply) TakeReply(out.reply);
    start += out.consumed;
  }
  if (start > 0) {
    std::memmove(pending_, pending_ + start, pendingCount_ - start);
    pendingCount_ -= start;
  }
}

bool KeyDecoder::EndsSkippedString(uint8_t c, bool& keep) {
  keep = false;
  if (stringEsc_) {
    stringEsc_ = false;
    if (c != '\\') {  // the string ended at that ESC, which begins what follows
      pending_[pendingCount_++] = kEsc;
      keep = true;
    } else {
      TakeSkippedStringReply();
    }
    return true;
  }
  if (c == kEsc) {
    stringEsc_ = true;
    return false;
  }
  if (c == kBel) TakeSkippedStringReply();
  return c == kBel || c == kCan || c == kSub;
}

void KeyDecoder::TakeSkippedStringReply() {
  TerminalReply reply;
  if (StringReply(skippedHead_[1], skippedHead_ + 2, kMaxSequenceBytes - 2, reply)) {
    TakeReply(reply);
  }
}

bool KeyDecoder::KeyWaits() const {
  if (pendingCount_ == 0 || skippingString_ || skippingSequence_) return false;
  return pendingCount_ < 2 || pending_[0] != kEsc || !IsStringIntroducer(pending_[1]);
}

size_t KeyDecoder::TakeLeadingReplies(const uint8_t* bytes, size_t count) {
  size_t taken = 0;
  while (KeyWaits() && count - taken >= 2 && bytes[taken] == kEsc &&
         IsIntroducer(bytes[taken + 1])) {
    MouseState mouse(mouseButtons_);
    Outcome out;
    const size_t length = std::min(count - taken, kMaxSequenceBytes);
    if (Parse(bytes + taken, length, false, mouse, out) != Step::Done || out.hasEvent) break;
    if (out.hasReply) TakeReply(out.reply);
    taken += out.consumed;
  }
  return taken;
}

void KeyDecoder::Feed(const uint8_t* bytes, size_t count, uint64_t nowMs) {
  const size_t replies = TakeLeadingReplies(bytes, count);
  bytes += replies;
  count -= replies;
  if (count > 0) lastByteMs_ = nowMs;
  for (size_t k = 0; k < count; ++k) {
    uint8_t c = bytes[k];
    if (skippingString_) {
      bool keep = false;
      if (EndsSkippedString(c, keep)) skippingString_ = false;
      if (!keep) continue;
    }
    if (skippingSequence_) {
      // The tail of an overlong sequence ends at its final byte; a control byte or ESC
      // ends it too and is decoded.
      if (IsFinalByte(c)) {
        skippingSequence_ = false;
        continue;
      }
      if (c >= 0x20 && c < 0x7F) continue;
      skippingSequence_ = false;
    }
    pending_[pendingCount_++] = c;
    if (pendingCount_ == kMaxSequenceBytes) {
      Decode(false);
      if (pendingCount_ == kMaxSequenceBytes) {
        const bool string = pending_[0] == kEsc && IsStringIntroducer(pending_[1]);
        if (string) std::memcpy(skippedHead_, pending_, kMaxSequenceBytes);
        pendingCount_ = 0;
        (string ? skippingString_ : skippingSequence_) = true;
      }
    }
  }
  Decode(false);
}

uint32_t KeyDecoder::TimeoutMs() const {
  if (skippingString_) return kSequenceTimeoutMs;
  // ESC ESC [ ... is Alt with a sequence.
  size_t at = pendingCount_ >= 3 && pending_[0] == kEsc && pending_[1] == kEsc ? 1 : 0;
  if (pendingCount_ >= at + 2 && pending_[at] == kEsc && IsIntroducer(pending_[at + 1])) {
    return kSequenceTimeoutMs;
  }
  return kEscapeTimeoutMs;
}

void KeyDecoder::ResolveTimeout(uint64_t nowMs) {
  if (pendingCount_ == 0 && !skippingString_) return;
  if (nowMs - lastByteMs_ < TimeoutMs()) return;
  // A string whose end never came is over: what comes next counts again.
  skippingString_ = false;
  stringEsc_ = false;
  if (pendingCount_ > 0) Decode(true);
}

bool KeyDecoder::Next(InputEvent& event, uint64_t nowMs) {
  if (events_.empty()) ResolveTimeout(nowMs);
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

bool KeyDecoder::Peek(InputEvent& event, uint64_t nowMs) {
  if (events_.empty()) ResolveTimeout(nowMs);
  if (events_.empty()) return false;
  event = events_.front();
  return true;
}

void KeyDecoder::EndOfInput() {
  skippingSequence_ = false;
  skippingString_ = false;
  stringEsc_ = false;
  Decode(true);
}

int32_t KeyDecoder::MillisecondsUntilTimeout(uint64_t nowMs) const {
  if (pendingCount_ == 0 && !skippingString_) return -1;
  uint64_t due = lastByteMs_ + TimeoutMs();
  return nowMs >= due ? 0 : static_cast<int32_t>(due - nowMs);
}

}  // namespace device

/*
 * Turns input events into the code and data of recording lines and back. Code 'i' carries the
 * terminal's own bytes and is used only when they decode to exactly the same event; code 'e'
 * spells out the kind and its fields from the tables below. The decoder and the held buttons carry
 * over from one event to the next, so lines have to be read in the order they were written.
 */
#include "device/terminal/input_text.h"

#include <array>
#include <span>

#include "device/recording/cast_lines.h"
#include "device/recording/event_fields.h"
#include "device/recording/words.h"
#include "device/terminal/input_bytes.h"

namespace device {
namespace {

using Field = EventField<InputEvent>;

// clang-format off
constexpr Field kKeyFields[] = {
    {"character", 255, [](const InputEvent& e) -> uint64_t { return e.key.character; },
     [](InputEvent& e, uint64_t v) { e.key.character = static_cast<uint8_t>(v); }},
    {"scan", 255, [](const InputEvent& e) -> uint64_t { return e.key.scanCode; },
     [](InputEvent& e, uint64_t v) { e.key.scanCode = static_cast<uint8_t>(v); }},
    {"virtual-key", 255, [](const InputEvent& e) -> uint64_t { return e.key.virtualKey; },
     [](InputEvent& e, uint64_t v) { e.key.virtualKey = static_cast<uint8_t>(v); }},
    {"modifiers", 255, [](const InputEvent& e) -> uint64_t { return e.key.modifiers; },
     [](InputEvent& e, uint64_t v) { e.key.modifiers = static_cast<uint8_t>(v); }},
    {"grey", 1, [](const InputEvent& e) -> uint64_t { return e.key.grey; },
     [](InputEvent& e, uint64_t v) { e.key.grey = v != 0; }},
    {"up", 1, [](const InputEvent& e) -> uint64_t { return !e.key.down; },
     [](InputEvent& e, uint64_t v) { e.key.down = v == 0; }},
    {"unicode", 0x10FFFF, [](const InputEvent& e) -> uint64_t { return e.key.unicode; },
     [](InputEvent& e, uint64_t v) { e.key.unicode = static_cast<char32_t>(v); }},
};

// The number beside each name is the field's largest value, matched to the type its setter casts
// to: 65535 for the 16-bit positions, 255 for the 8-bit masks.
constexpr Field kMouseFields[] = {
    {"column", 65535, [](const InputEvent& e) -> uint64_t { return e.mouse.column; },
     [](InputEvent& e, uint64_t v) { e.mouse.column = static_cast<uint16_t>(v); }},
    {"row", 65535, [](const InputEvent& e) -> uint64_t { return e.mouse.row; },
     [](InputEvent& e, uint64_t v) { e.mouse.row = static_cast<uint16_t>(v); }},
    {"buttons", 255, [](const InputEvent& e) -> uint64_t { return e.mouse.buttons; },
     [](InputEvent& e, uint64_t v) { e.mouse.buttons = static_cast<uint8_t>(v); }},
    {"modifiers", 255, [](const InputEvent& e) -> uint64_t { return e.mouse.modifiers; },
     [](InputEvent& e, uint64_t v) { e.mouse.modifiers = static_cast<uint8_t>(v); }},
    {"action", 4, [](const InputEvent& e) -> uint64_t { return static_cast<uint64_t>(e.mouse.action); },
     [](InputEvent& e, uint64_t v) { e.mouse.action = static_cast<MouseAction>(v); }},
    {"x", 65535, [](const InputEvent& e) -> uint64_t { return e.mouse.reportedX; },
     [](InputEvent& e, uint64_t v) { e.mouse.reportedX = static_cast<uint16_t>(v); }},
    {"y", 65535, [](const InputEvent& e) -> uint64_t { return e.mouse.reportedY; },
     [](InputEvent& e, uint64_t v) { e.mouse.reportedY = static_cast<uint16_t>(v); }},
};
// The index is a template argument because a table entry takes a plain function, which has nowhere
// else to keep it.
template <int N>
uint64_t Parameter(const InputEvent& event) {
  return event.reply.parameters[N];
}
// Sets the value alone; how many parameters the reply has is a field of its own, "count".
template <int N>
void SetParameter(InputEvent& event, uint64_t value) {
  event.reply.parameters[N] = static_cast<uint32_t>(value);
}

// A reply's text is not kept: the terminals' replies reach no program through the terminal.
constexpr Field kReplyFields[] = {
    {"reply-kind", 5, [](const InputEvent& e) -> uint64_t { return static_cast<uint64_t>(e.reply.kind); },
     [](InputEvent& e, uint64_t v) { e.reply.kind = static_cast<ReplyKind>(v); }},
    {"count", TerminalReply::kMaxParameters, [](const InputEvent& e) -> uint64_t { return e.reply.parameterCount; },
     [](InputEvent& e, uint64_t v) { e.reply.parameterCount = static_cast<uint8_t>(v); }},
    {"p0", 65535, Parameter<0>, SetParameter<0>}, {"p1", 65535, Parameter<1>, SetParameter<1>},
    {"p2", 65535, Parameter<2>, SetParameter<2>}, {"p3", 65535, Parameter<3>, SetParameter<3>},
    {"p4", 65535, Parameter<4>, SetParameter<4>}, {"p5", 65535, Parameter<5>, SetParameter<5>},
    {"p6", 65535, Parameter<6>, SetParameter<6>}, {"p7", 65535, Parameter<7>, SetParameter<7>},
};
// clang-format on

struct EventKind {
  // The first word of an 'e' line, by which Read finds the field table again.
  const char* name;
  InputKind kind;
  std::span<const Field> fields;
};

// An event kind without a row here would be written as an 'e' line with empty data, which Read
// refuses.
constexpr EventKind kKinds[] = {
    {"key", InputKind::Key, kKeyFields},
    {"mouse", InputKind::Mouse, kMouseFields},
    {"reply", InputKind::Reply, kReplyFields},
};

}  // namespace

// True when `bytes` give exactly one event. All calls use time 0 and the input is ended at once,
// so the result depends on the bytes and the decoder's state, not on a clock. Two characters such
// as "ab" give false, though `event` then already holds the first.
bool InputText::DecodeOne(KeyDecoder& decoder, std::string_view bytes, InputEvent& event) {
  decoder.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0);
  decoder.EndOfInput();
  bool one = decoder.Next(event, 0);
  InputEvent more;
  while (decoder.Next(more, 0)) one = false;  // nothing may be left for a later line
  return one;
}

// Prefers the byte form and falls back to fields whenever it would lose something. A reply has no
// bytes, so it takes the field form. A key's press and release encode alike, so the comparison
// with the decoded event lets at most one of them through as bytes.
void InputText::Write(const InputEvent& event, char& code, std::string& data) {
  std::string bytes;
  InputEvent decoded;
  // Tried on a copy: bytes the player will not read must leave the decoder as it was.
  KeyDecoder trial = decoder_;
  // The order matters: `decoded` means something only after DecodeOne has succeeded.
  if (InputBytes(event, buttons_, bytes) && IsUtf8(bytes) && DecodeOne(trial, bytes, decoded) &&
      decoded == event) {
    // Moves the decoder to where the reader's will stand after this line. An 'e' line leaves the
    // decoder alone on both sides.
    decoder_ = trial;
    code = 'i';
    data = std::move(bytes);
  } else {
    code = 'e';
    data.clear();
    for (const EventKind& kind : kKinds) {
      if (kind.kind != event.kind) continue;
      data = kind.name;
      AppendEventFields(data, kind.fields, event);
    }
  }
  // Done for both forms, and only after InputBytes has used the old value: a release is named by
  // the button that was held before it.
  if (event.kind == InputKind::Mouse) buttons_ = event.mouse.buttons;
}

// False for an unknown code, an unknown kind, or data that does not decode or parse; `event` may
// have been changed by then.
bool InputText::Read(char code, std::string_view data, InputEvent& event) {
  bool read = false;
  if (code == 'i') {
    read = IsUtf8(data) && DecodeOne(decoder_, data, event);
  } else if (code == 'e') {
    std::string_view fields = data;
    // Takes the kind's name off the front, so that `fields` is left with just the fields for
    // ReadEventFields.
    const std::string_view name = TakeWord(fields);
    for (const EventKind& kind : kKinds) {
      if (name != kind.name) continue;
      // Starts from defaults, so that a field the line does not set cannot keep a value from the
      // caller's previous event. The kind is set after this, since the reset clears it too.
      event = InputEvent{};
      event.kind = kind.kind;
      read = ReadEventFields(fields, kind.fields, event);
    }
  }
  if (read && event.kind == InputKind::Mouse) buttons_ = event.mouse.buttons;
  return read;
}

}  // namespace device

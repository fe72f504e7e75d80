/*
 * Turns a display event into one line of text and back, using two tables that both directions
 * share, so what is written can be read again. DisplayEventText finds the name for the kind and
 * lets AppendEventFields add the fields; ReadDisplayEvent takes the name off the front and hands
 * the rest to ReadEventFields. Each field row holds a name, the largest value and a getter and
 * setter that pass through uint64_t.
 */
#include "device/display/display_event_text.h"

#include <cstring>

#include "device/recording/event_fields.h"
#include "device/recording/words.h"

namespace device {
namespace {

using Field = EventField<DisplayEvent>;

// Runs from the last text byte down to the first, so that the first ends in the low bits: "ab"
// (0x61, 0x62) gives 0x6261, or 25185. The array's final byte is left out, as it is kept for the
// terminator. The cast to uint8_t keeps a UTF-8 byte above 0x7F from being sign-extended over the
// bytes already packed.
uint64_t PackedText(const DisplayEvent& event) {
  uint64_t packed = 0;
  for (size_t i = sizeof event.text - 1; i-- > 0;) {
    packed = (packed << 8) | static_cast<uint8_t>(event.text[i]);
  }
  return packed;
}

// The reverse of PackedText: 25185 gives 97 ('a'), then 98 ('b'), then zeros. The loop stops one
// short of the array, so the cleared last byte still ends the string.
void UnpackText(DisplayEvent& event, uint64_t packed) {
  std::memset(event.text, 0, sizeof event.text);
  for (size_t i = 0; i + 1 < sizeof event.text; ++i, packed >>= 8) {
    event.text[i] = static_cast<char>(packed & 0xFF);
  }
}

// clang-format off
constexpr Field kFields[] = {
    {"usage", 0xFFFF, [](const DisplayEvent& e) -> uint64_t { return e.usage; },
     [](DisplayEvent& e, uint64_t v) { e.usage = static_cast<uint16_t>(v); }},
    {"character", 0x10FFFF, [](const DisplayEvent& e) -> uint64_t { return e.layoutCharacter; },
     [](DisplayEvent& e, uint64_t v) { e.layoutCharacter = static_cast<uint32_t>(v); }},
    {"modifiers", 0xFFFF, [](const DisplayEvent& e) -> uint64_t { return e.modifiers; },
     [](DisplayEvent& e, uint64_t v) { e.modifiers = static_cast<uint16_t>(v); }},
    {"repeat", 1, [](const DisplayEvent& e) -> uint64_t { return e.repeat; },
     [](DisplayEvent& e, uint64_t v) { e.repeat = v != 0; }},
    {"typed-by-layout", 1, [](const DisplayEvent& e) -> uint64_t { return e.typedByLayout; },
     [](DisplayEvent& e, uint64_t v) { e.typedByLayout = v != 0; }},
    {"text", (uint64_t{1} << 56) - 1, PackedText, UnpackText},
    {"x", UINT32_MAX, [](const DisplayEvent& e) -> uint64_t { return static_cast<uint32_t>(e.x); },
     [](DisplayEvent& e, uint64_t v) { e.x = static_cast<int32_t>(static_cast<uint32_t>(v)); }},
    {"y", UINT32_MAX, [](const DisplayEvent& e) -> uint64_t { return static_cast<uint32_t>(e.y); },
     [](DisplayEvent& e, uint64_t v) { e.y = static_cast<int32_t>(static_cast<uint32_t>(v)); }},
    {"button", 3, [](const DisplayEvent& e) -> uint64_t { return static_cast<uint64_t>(e.button); },
     [](DisplayEvent& e, uint64_t v) { e.button = static_cast<PointerButton>(v); }},
    {"held", 0xFF, [](const DisplayEvent& e) -> uint64_t { return e.buttonsHeld; },
     [](DisplayEvent& e, uint64_t v) { e.buttonsHeld = static_cast<uint8_t>(v); }},
};
// clang-format on

struct Kind {
  const char* name;
  DisplayEventKind kind;
};

// Searched by kind when writing and by name when reading. A name must be a single word, since the
// reader compares only the first word of the line, and a new kind needs a row here or its text
// starts without a name.
constexpr Kind kKinds[] = {
    {"key-down", DisplayEventKind::KeyDown},
    {"key-up", DisplayEventKind::KeyUp},
    {"text", DisplayEventKind::TextInput},
    {"motion", DisplayEventKind::PointerMotion},
    {"button-down", DisplayEventKind::ButtonDown},
    {"button-up", DisplayEventKind::ButtonUp},
    {"focus-lost", DisplayEventKind::FocusLost},
    {"focus-gained", DisplayEventKind::FocusGained},
    {"minimised", DisplayEventKind::Minimised},
    {"close", DisplayEventKind::CloseRequest},
    {"quit", DisplayEventKind::Quit},
};

}  // namespace

std::string DisplayEventText(const DisplayEvent& event) {
  std::string text;
  for (const Kind& kind : kKinds) {
    if (kind.kind == event.kind) text = kind.name;
  }
  AppendEventFields<DisplayEvent>(text, kFields, event);
  return text;
}

bool ReadDisplayEvent(std::string_view text, DisplayEvent& event) {
  std::string_view fields = text;
  const std::string_view name = TakeWord(fields);
  for (const Kind& kind : kKinds) {
    if (name != kind.name) continue;
    // Fields that are 0 are not written, so the event is reset first; otherwise values left from
    // an earlier event would pass for recorded ones. An unknown name leaves the caller's event
    // untouched.
    event = DisplayEvent{};
    event.kind = kind.kind;
    return ReadEventFields<DisplayEvent>(fields, kFields, event);
  }
  return false;
}

}  // namespace device

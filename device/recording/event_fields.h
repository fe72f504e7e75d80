#pragma once
// Events written as words: the event's kind, then its fields as "name=value" (unsigned
// decimal), for instance "button-down button=1 x=320 y=240". A device lists its event's
// fields once, as a table; writing and reading both go through it, and a field left out
// reads as 0.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "device/recording/words.h"

namespace device {

template <typename Event>
struct EventField {
  const char* name;
  uint64_t largest;
  uint64_t (*get)(const Event&);
  void (*set)(Event&, uint64_t);
};

// Appends the fields of `event` that are not 0.
template <typename Event>
void AppendEventFields(std::string& out, std::span<const EventField<Event>> fields,
                       const Event& event) {
  for (const EventField<Event>& field : fields) {
    const uint64_t value = field.get(event);
    if (value == 0) continue;
    out += ' ';
    out += field.name;
    out += '=';
    out += std::to_string(value);
  }
}

// Reads fields into `event` (which holds the kind's other defaults); false on a word that is
// no field of the table, a value above the field's largest, or a field given twice.
template <typename Event>
bool ReadEventFields(std::string_view text, std::span<const EventField<Event>> fields,
                     Event& event) {
  uint64_t given = 0;  // a bit per field of the table
  while (!text.empty()) {
    const std::string_view word = TakeWord(text);
    const size_t equals = word.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = word.substr(0, equals);
    uint64_t value = 0;
    if (!ReadNumber(word.substr(equals + 1), value)) return false;
    size_t index = 0;
    while (index < fields.size() && name != fields[index].name) ++index;
    if (index == fields.size() || index >= 64 || value > fields[index].largest ||
        (given & (uint64_t{1} << index)) != 0) {
      return false;
    }
    given |= uint64_t{1} << index;
    fields[index].set(event, value);
  }
  return true;
}

}  // namespace device

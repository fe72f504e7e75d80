#pragma once
// Display events as a recording keeps them: the kind, then the fields that are not 0
// (device/recording/event_fields.h): "motion x=320 y=240", "button-down x=320 y=240 button=1",
// "key-down usage=4 character=97 typed-by-layout=1 text=97", "focus-gained held=2". The
// UTF-8 bytes of a text (of a text event, or what a key typed) are the number "text", the
// first byte in its lowest eight bits.

#include <string>
#include <string_view>

#include "device/display/display.h"

namespace device {

std::string DisplayEventText(const DisplayEvent& event);
// False when the text is no display event.
bool ReadDisplayEvent(std::string_view text, DisplayEvent& event);

}  // namespace device

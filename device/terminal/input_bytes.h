#pragma once
// The bytes a terminal sends for an input event, in the forms xterm sends: a character as
// UTF-8 (with Alt an ESC before it), a key without one as its CSI or SS3 sequence with
// xterm's modifier parameter, a mouse event as an SGR report. A recording keeps terminal input
// as these bytes; the key decoder reads them back, and the recorder checks that it reads back
// the same event.

#include <cstdint>
#include <string>

#include "device/terminal/key_event.h"

namespace device {

// The bytes of `event`; `buttonsBefore` are the mouse buttons held before it (an SGR release
// names its button). False for an event that has none (a terminal's reply).
bool InputBytes(const InputEvent& event, uint8_t buttonsBefore, std::string& bytes);

}  // namespace device

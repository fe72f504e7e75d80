#pragma once
// What the page sends back, one short text message each:
//
//   a                                     the last message was drawn
//   m X Y                                 the pointer moved to mode pixel (X, Y)
//   d B X Y / u B X Y                     button B (1 left, 2 middle, 3 right) down / up
//   k CODE MODIFIERS REPEAT CHARACTER TEXT  a key down: its KeyboardEvent.code, the modifier
//                                         bits (kModShift ...), 1 when repeating, the layout's
//                                         character on it (a code point, 0 for none), and the
//                                         text it typed (the rest of the message, maybe empty)
//   K CODE MODIFIERS                      a key up
//   r                                     the page lost the focus: what is held is let go

#include <cstdint>
#include <string_view>
#include <vector>

#include "device/display/display.h"

namespace device {

enum class ViewerMessage : uint8_t { Drawn, Input, LetGo, Unknown };

// Reads one message: Input appends its display events (a key down is followed by its text,
// when it typed one); pointer positions are kept inside a mode of `width` x `height`.
ViewerMessage ReadViewerMessage(std::string_view message, uint32_t width, uint32_t height,
                                std::vector<DisplayEvent>& events);

// The USB usage of the key a KeyboardEvent.code names; 0 for a key the keyboard table does
// not hold.
uint16_t UsageOfKeyCode(std::string_view code);

}  // namespace device

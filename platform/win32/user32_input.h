#pragma once
// Private to user32: device events into window messages (user32_input.cpp), and the keys that
// the events left held.

#include <cstdint>

#include "device/display/display.h"

namespace win32::user32_detail {

// Turns one device event into queued messages.
void PostDeviceEvent(const device::DisplayEvent& event);

// The modifiers (device kMod*) of the last key event.
uint16_t HeldModifiers();

}  // namespace win32::user32_detail

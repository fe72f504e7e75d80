#pragma once
// Private to user32: device events into window messages (user32_input.cpp), and the keys that
// the events left held.

#include <cstdint>

#include "device/display/display.h"

namespace win32::user32_detail {

// Turns one device event into queued messages.
void PostDeviceEvent(const device::DisplayEvent& event);

// Whether the event must wait until the program has looked at what came before it: the
// release of a button whose press the program has not seen (a click that came as one batch
// still counts once).
bool WaitsForALook(const device::DisplayEvent& event);
// The program found its queue empty: it has seen the presses taken so far.
void ProgramLooked();

// The modifiers (device kMod*) of the last key event.
uint16_t HeldModifiers();

}  // namespace win32::user32_detail

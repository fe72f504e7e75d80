#pragma once
// DirectInput's data formats for the keyboard, the basic joystick and the extended joystick,
// as DirectInput publishes them. The keyboard and extended tables are filled at start-up.

#include "platform/win32/dinput.h"

namespace karn {

constexpr int kJoystickObjects = 44;
constexpr int kKeyboardObjects = 256;
constexpr int kExtendedJoystickObjects = 164;

// Six axes, two sliders, four points of view, 32 buttons; 80 bytes of state.
extern const win32::DIOBJECTDATAFORMAT JoystickObjects[kJoystickObjects];
extern const win32::DIDATAFORMAT JoystickFormat;

// One button per key: offset i, instance i.
extern win32::DIOBJECTDATAFORMAT KeyboardObjects[kKeyboardObjects];
extern const win32::DIDATAFORMAT KeyboardFormat;

// The basic objects, 96 more buttons, and the axes and sliders again as velocity,
// acceleration and force; 272 bytes of state.
extern win32::DIOBJECTDATAFORMAT ExtendedJoystickObjects[kExtendedJoystickObjects];
extern const win32::DIDATAFORMAT ExtendedJoystickFormat;

void FillKeyboardFormat();
void FillExtendedJoystickFormat();

}  // namespace karn

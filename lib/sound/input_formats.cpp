/*
 * Describes to DirectInput where each key, axis, POV and button lands in a device's state buffer,
 * with one format for keyboards and two for joysticks. The basic joystick table is constant, while
 * the keyboard and extended tables start zeroed and must be filled by their functions before their
 * formats are given to a device. The extended table begins with a copy of the basic one, so both
 * joystick states share their first 80 bytes.
 */
#include "lib/sound/input_formats.h"

namespace karn {

using win32::DIDATAFORMAT;
using win32::DIOBJECTDATAFORMAT;

namespace {

// Optional lets a device without such an object still accept the format; any instance leaves the
// choice of matching object to DirectInput.
constexpr win32::DWORD kAnyAxis =
    win32::DIDFT_OPTIONAL | win32::DIDFT_AXIS | win32::DIDFT_ANYINSTANCE;
constexpr win32::DWORD kAnyPov =
    win32::DIDFT_OPTIONAL | win32::DIDFT_POV | win32::DIDFT_ANYINSTANCE;
constexpr win32::DWORD kAnyButton =
    win32::DIDFT_OPTIONAL | win32::DIDFT_BUTTON | win32::DIDFT_ANYINSTANCE;

constexpr DIOBJECTDATAFORMAT Axis(const win32::GUID& kind, win32::DWORD offset) {
  return {&kind, offset, kAnyAxis, win32::DIDOI_ASPECTPOSITION};
}
constexpr DIOBJECTDATAFORMAT Pov(win32::DWORD offset) {
  return {&win32::GUID_POV, offset, kAnyPov, 0};
}
// With no kind given, the type flags alone select the object, so any button fits.
constexpr DIOBJECTDATAFORMAT Button(win32::DWORD offset) {
  return {nullptr, offset, kAnyButton, 0};
}

// Basic state: 8 axes and sliders of 4 bytes (0-31), 4 POVs of 4 bytes (32-47), 32 one-byte
// buttons (48-79). The extended state adds 96 buttons (80-175) and three blocks of 8 four-byte
// values: 176 + 3 * 32 = 272.
constexpr int kBasicAxesAndSliders = 8;
constexpr win32::DWORD kBasicStateBytes = 80;
constexpr win32::DWORD kExtendedButtonsOffset = 80;
constexpr int kExtendedButtons = 96;
constexpr win32::DWORD kAspectBlocksOffset = 176;
constexpr win32::DWORD kExtendedStateBytes = 272;

}  // namespace

const DIOBJECTDATAFORMAT JoystickObjects[kJoystickObjects] = {
    Axis(win32::GUID_XAxis, 0),
    Axis(win32::GUID_YAxis, 4),
    Axis(win32::GUID_ZAxis, 8),
    Axis(win32::GUID_RxAxis, 12),
    Axis(win32::GUID_RyAxis, 16),
    Axis(win32::GUID_RzAxis, 20),
    Axis(win32::GUID_Slider, 24),
    Axis(win32::GUID_Slider, 28),
    Pov(32),
    Pov(36),
    Pov(40),
    Pov(44),
    Button(48),
    Button(49),
    Button(50),
    Button(51),
    Button(52),
    Button(53),
    Button(54),
    Button(55),
    Button(56),
    Button(57),
    Button(58),
    Button(59),
    Button(60),
    Button(61),
    Button(62),
    Button(63),
    Button(64),
    Button(65),
    Button(66),
    Button(67),
    Button(68),
    Button(69),
    Button(70),
    Button(71),
    Button(72),
    Button(73),
    Button(74),
    Button(75),
    Button(76),
    Button(77),
    Button(78),
    Button(79),
};

const DIDATAFORMAT JoystickFormat = {win32::kDataFormatHeaderSize,
                                     win32::kObjectFormatSize,
                                     win32::DIDF_ABSAXIS,
                                     kBasicStateBytes,
                                     kJoystickObjects,
                                     JoystickObjects};

// The format below stores this array's address, so entries filled in later are seen through it.
DIOBJECTDATAFORMAT KeyboardObjects[kKeyboardObjects] = {};
const DIDATAFORMAT KeyboardFormat = {win32::kDataFormatHeaderSize,
                                     win32::kObjectFormatSize,
                                     win32::DIDF_RELAXIS,
                                     kKeyboardObjects,
                                     kKeyboardObjects,
                                     KeyboardObjects};

DIOBJECTDATAFORMAT ExtendedJoystickObjects[kExtendedJoystickObjects] = {};
const DIDATAFORMAT ExtendedJoystickFormat = {win32::kDataFormatHeaderSize, win32::kObjectFormatSize,
                                             win32::DIDF_ABSAXIS,          kExtendedStateBytes,
                                             kExtendedJoystickObjects,     ExtendedJoystickObjects};

// Ties key instance i to byte i, so the state buffer is indexed directly by key number.
void FillKeyboardFormat() {
  for (win32::DWORD i = 0; i < kKeyboardObjects; ++i) {
    KeyboardObjects[i] = {
        &win32::GUID_Key, i,
        win32::DIDFT_OPTIONAL | win32::DIDFT_BUTTON | win32::DIDFT_MAKEINSTANCE(i), 0};
  }
}

// Writes 44 basic entries, 96 buttons and 3 * 8 aspect entries, 164 in all; the array must have
// room for them.
void FillExtendedJoystickFormat() {
  int next = 0;
  for (const DIOBJECTDATAFORMAT& object : JoystickObjects) ExtendedJoystickObjects[next++] = object;
  for (int i = 0; i < kExtendedButtons; ++i) {
    ExtendedJoystickObjects[next++] = Button(kExtendedButtonsOffset + static_cast<win32::DWORD>(i));
  }
  const win32::DWORD aspects[] = {win32::DIDOI_ASPECTVELOCITY, win32::DIDOI_ASPECTACCEL,
                                  win32::DIDOI_ASPECTFORCE};
  // Runs on across the blocks: velocity starts at 176, acceleration at 208, force at 240.
  win32::DWORD offset = kAspectBlocksOffset;
  for (win32::DWORD aspect : aspects) {
    for (int i = 0; i < kBasicAxesAndSliders; ++i) {
      // The copy keeps the axis kind and type flags; only offset and aspect differ.
      DIOBJECTDATAFORMAT object = JoystickObjects[i];
      object.dwOfs = offset;
      object.dwFlags = aspect;
      ExtendedJoystickObjects[next++] = object;
      offset += 4;
    }
  }
}

}  // namespace karn

// DirectInput's data formats against their published layout.

#include <gtest/gtest.h>

#include "lib/sound/input_formats.h"

namespace karn::testing {
namespace {

using win32::DIDATAFORMAT;
using win32::DIOBJECTDATAFORMAT;

struct Expected {
  int index;
  const win32::GUID* kind;
  uint32_t offset;
  uint32_t type;
  uint32_t flags;
};

void ExpectEntries(const DIOBJECTDATAFORMAT* table, std::initializer_list<Expected> entries,
                   const char* what) {
  for (const Expected& e : entries) {
    const DIOBJECTDATAFORMAT& got = table[e.index];
    EXPECT_EQ(got.pguid, e.kind) << what << " entry " << e.index;
    EXPECT_EQ(got.dwOfs, e.offset) << what << " entry " << e.index;
    EXPECT_EQ(got.dwType, e.type) << what << " entry " << e.index;
    EXPECT_EQ(got.dwFlags, e.flags) << what << " entry " << e.index;
  }
}

void ExpectHeader(const DIDATAFORMAT& format, uint32_t flags, uint32_t dataSize, uint32_t objects,
                  const DIOBJECTDATAFORMAT* table) {
  EXPECT_EQ(format.dwSize, 24u);
  EXPECT_EQ(format.dwObjSize, 16u);
  EXPECT_EQ(format.dwFlags, flags);
  EXPECT_EQ(format.dwDataSize, dataSize);
  EXPECT_EQ(format.dwNumObjs, objects);
  EXPECT_EQ(format.rgodf, table);
}

constexpr uint32_t kAxis = 0x80FFFF03;
constexpr uint32_t kPov = 0x80FFFF10;
constexpr uint32_t kButton = 0x80FFFF0C;

TEST(InputFormats, BasicJoystick) {
  ExpectHeader(JoystickFormat, 1, 80, 44, JoystickObjects);
  ExpectEntries(JoystickObjects,
                {{0, &win32::GUID_XAxis, 0, kAxis, 0x100},
                 {3, &win32::GUID_RxAxis, 12, kAxis, 0x100},
                 {5, &win32::GUID_RzAxis, 20, kAxis, 0x100},
                 {7, &win32::GUID_Slider, 28, kAxis, 0x100},
                 {8, &win32::GUID_POV, 32, kPov, 0},
                 {11, &win32::GUID_POV, 44, kPov, 0},
                 {12, nullptr, 48, kButton, 0},
                 {43, nullptr, 79, kButton, 0}},
                "joystick");
}

TEST(InputFormats, KeyboardHasOneButtonPerKey) {
  FillKeyboardFormat();
  ExpectHeader(KeyboardFormat, 2, 256, 256, KeyboardObjects);
  ExpectEntries(KeyboardObjects,
                {{0, &win32::GUID_Key, 0, 0x8000000C, 0},
                 {1, &win32::GUID_Key, 1, 0x8000010C, 0},
                 {0x1E, &win32::GUID_Key, 0x1E, 0x80001E0C, 0},
                 {255, &win32::GUID_Key, 255, 0x8000FF0C, 0}},
                "keyboard");
  const win32::GUID key = {0x55728220, 0xD33C, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0, 0}};
  EXPECT_TRUE(*KeyboardObjects[0].pguid == key);
}

TEST(InputFormats, ExtendedJoystick) {
  FillExtendedJoystickFormat();
  ExpectHeader(ExtendedJoystickFormat, 1, 272, 164, ExtendedJoystickObjects);
  for (int i = 0; i < 44; ++i) {
    EXPECT_EQ(ExtendedJoystickObjects[i].dwOfs, JoystickObjects[i].dwOfs) << i;
    EXPECT_EQ(ExtendedJoystickObjects[i].dwType, JoystickObjects[i].dwType) << i;
  }
  ExpectEntries(ExtendedJoystickObjects,
                {{44, nullptr, 80, kButton, 0},
                 {139, nullptr, 175, kButton, 0},
                 {140, &win32::GUID_XAxis, 176, kAxis, 0x200},
                 {147, &win32::GUID_Slider, 204, kAxis, 0x200},
                 {148, &win32::GUID_XAxis, 208, kAxis, 0x300},
                 {153, &win32::GUID_RzAxis, 228, kAxis, 0x300},
                 {156, &win32::GUID_XAxis, 240, kAxis, 0x400},
                 {163, &win32::GUID_Slider, 268, kAxis, 0x400}},
                "extended joystick");
}

TEST(InputFormats, TheObjectKindsArePublishedGuids) {
  const win32::GUID x = {0xA36D02E0, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0, 0}};
  const win32::GUID pov = {0xA36D02F2, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0, 0}};
  EXPECT_TRUE(win32::GUID_XAxis == x);
  EXPECT_TRUE(win32::GUID_POV == pov);
}

}  // namespace
}  // namespace karn::testing

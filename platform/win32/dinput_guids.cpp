#include "platform/win32/dinput.h"

namespace win32 {

namespace {
constexpr GUID ObjectKind(uint32_t first) {
  return GUID{first, 0xC9F3, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
}
}  // namespace

const GUID GUID_XAxis = ObjectKind(0xA36D02E0);
const GUID GUID_YAxis = ObjectKind(0xA36D02E1);
const GUID GUID_ZAxis = ObjectKind(0xA36D02E2);
const GUID GUID_RxAxis = ObjectKind(0xA36D02F4);
const GUID GUID_RyAxis = ObjectKind(0xA36D02F5);
const GUID GUID_RzAxis = ObjectKind(0xA36D02E3);
const GUID GUID_Slider = ObjectKind(0xA36D02E4);
const GUID GUID_POV = ObjectKind(0xA36D02F2);
const GUID GUID_Key = {
    0x55728220, 0xD33C, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

}  // namespace win32

#pragma once
// DirectInput's data-format descriptions, as a program hands them to a device: object kinds,
// object types and flags, the object-format entry and the format header.

#include "platform/win32/types.h"

namespace win32 {

// One object of a device's state: its kind (null for any), where its data lies in the state,
// which objects it takes, its aspect.
struct DIOBJECTDATAFORMAT {
  const GUID* pguid;
  DWORD dwOfs;
  DWORD dwType;
  DWORD dwFlags;
};

// The header of a format. The recorded sizes are the published ones of the 32-bit system
// (24 and 16 bytes); the structures here hold 8-byte addresses.
struct DIDATAFORMAT {
  DWORD dwSize;
  DWORD dwObjSize;
  DWORD dwFlags;
  DWORD dwDataSize;
  DWORD dwNumObjs;
  const DIOBJECTDATAFORMAT* rgodf;
};

constexpr DWORD kDataFormatHeaderSize = 24;
constexpr DWORD kObjectFormatSize = 16;

// Format flags: axes report absolute or relative values.
constexpr DWORD DIDF_ABSAXIS = 0x00000001;
constexpr DWORD DIDF_RELAXIS = 0x00000002;

// Object types; an instance number sits in bits 8 to 23.
constexpr DWORD DIDFT_AXIS = 0x00000003;
constexpr DWORD DIDFT_BUTTON = 0x0000000C;
constexpr DWORD DIDFT_POV = 0x00000010;
constexpr DWORD DIDFT_ANYINSTANCE = 0x00FFFF00;
constexpr DWORD DIDFT_OPTIONAL = 0x80000000;
constexpr DWORD DIDFT_MAKEINSTANCE(DWORD instance) {
  return instance << 8;
}

// Object aspects.
constexpr DWORD DIDOI_ASPECTPOSITION = 0x00000100;
constexpr DWORD DIDOI_ASPECTVELOCITY = 0x00000200;
constexpr DWORD DIDOI_ASPECTACCEL = 0x00000300;
constexpr DWORD DIDOI_ASPECTFORCE = 0x00000400;

// Object kinds.
extern const GUID GUID_XAxis;
extern const GUID GUID_YAxis;
extern const GUID GUID_ZAxis;
extern const GUID GUID_RxAxis;
extern const GUID GUID_RyAxis;
extern const GUID GUID_RzAxis;
extern const GUID GUID_Slider;
extern const GUID GUID_POV;
extern const GUID GUID_Key;

}  // namespace win32

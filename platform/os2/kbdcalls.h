#pragma once
// OS/2 keyboard services (KBDCALLS) as the library uses them, on the terminal device's
// decoded keys. Keys arrive as a PC keyboard gives them: the character and scan code, 0 as
// the character of an extended key (F-keys, Alt combinations), 224 for the separate grey
// keys. Mouse events and key releases are not keyboard input and are dropped.
//
// On OS/2 these are 16-bit entry points taking 16:16 pointers; here they take ordinary
// addresses. The handle argument is the default handle 0.

#include <cstdint>

#include "platform/os2/viocalls.h"

namespace os2 {

using HKBD = uint16_t;

constexpr USHORT IO_WAIT = 0;
constexpr USHORT IO_NOWAIT = 1;

// KBDKEYINFO::fbStatus: a complete character is in the record.
constexpr UCHAR KBDTRF_FINAL_CHAR_IN = 0x40;

// KBDKEYINFO::fsState bits.
constexpr USHORT KBDSTF_LEFTSHIFT = 0x0002;
constexpr USHORT KBDSTF_CONTROL = 0x0004;
constexpr USHORT KBDSTF_ALT = 0x0008;
constexpr USHORT KBDSTF_LEFTCONTROL = 0x0100;
constexpr USHORT KBDSTF_LEFTALT = 0x0200;

#pragma pack(push, 2)
struct KBDKEYINFO {
  UCHAR chChar;
  UCHAR chScan;
  UCHAR fbStatus;
  UCHAR bNlsShift;
  USHORT fsState;
  uint32_t time;  // millisecond counter when the key was taken
};
#pragma pack(pop)

static_assert(sizeof(KBDKEYINFO) == 10);

// Takes the next key. IO_WAIT waits for one (presenting the screen first); IO_NOWAIT
// answers at once, with fbStatus 0 when there is none.
APIRET16 KbdCharIn(KBDKEYINFO* key, USHORT wait, HKBD kbd);

// Looks at the next key without taking it; fbStatus has KBDTRF_FINAL_CHAR_IN when there is
// one. Never waits; presents the screen when a frame is due.
APIRET16 KbdPeek(KBDKEYINFO* key, HKBD kbd);

}  // namespace os2

#pragma once
// The keyboard services' record of a decoded terminal key. Private to the keyboard services
// (and their tests): the library sees keys only through KbdCharIn and KbdPeek.

#include "device/terminal/key_event.h"
#include "platform/os2/kbdcalls.h"

namespace os2 {

// The character and scan code (and shift state) that a PC keyboard gives for a key: the
// BIOS codes of F-keys with Shift, Ctrl and Alt, of Alt with letters and digits, of Ctrl and
// Alt with the grey keys.
void KeyInfoForEvent(const device::KeyEvent& event, KBDKEYINFO& info);

}  // namespace os2

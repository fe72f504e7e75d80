#pragma once
// winmm multimedia timer.

#include "platform/win32/types.h"

namespace win32 {

// Milliseconds since an arbitrary origin, wrapping at 2^32.
DWORD timeGetTime();

}  // namespace win32

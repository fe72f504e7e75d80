#pragma once
// OS/2 high-resolution timer services (DOSCALLS), on the Linux host.
//
// The host's timer counts true 10-microsecond steps of the monotonic clock, so its
// frequency is 100000 counts per second.

#include "platform/os2/doscalls.h"

namespace os2 {

struct QWORD {
  ULONG ulLo;
  ULONG ulHi;
};

// The timer's count, 64 bits.
APIRET DosTmrQueryTime(QWORD* time);

// The timer's counts per second.
APIRET DosTmrQueryFreq(ULONG* frequency);

}  // namespace os2

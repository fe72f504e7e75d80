/*
 * Derives a millisecond count from the device clock's monotonic nanoseconds.
 */
#include "platform/win32/winmm.h"

#include "device/clock/clock.h"

namespace win32 {

DWORD timeGetTime() {
  return static_cast<DWORD>(device::CurrentClock().MonotonicNanoseconds() / 1'000'000u);
}

}  // namespace win32

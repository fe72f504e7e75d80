/*
 * Turns the program clock's monotonic nanoseconds into whole milliseconds, rounded down.
 */
#include "platform/win32/winmm.h"

#include "device/clock/program_clock.h"

namespace win32 {

DWORD timeGetTime() {
  return static_cast<DWORD>(device::ProgramClock().MonotonicNanoseconds() / 1'000'000u);
}

}  // namespace win32

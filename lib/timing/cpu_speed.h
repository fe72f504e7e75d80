#pragma once
// Processor clock measurement: at start-up and on demand, by counting time-stamp cycles
// against the time base or by timing a loop of known cost, snapped to a standard rate.

#include <cstdint>

namespace karn {

// The clock rate in Hz (GetCpuSpeed × 1000000); -1 until measured. 64 bits wide: today's
// rates do not fit the 32-bit signed value.
extern int64_t CpuClockHz;
// True when the stopwatch counts time-stamp cycles.
extern bool TscUsable;
// Start-up of the module: clears the timer state and measures the clock.
void InitTimingLibrary();
// Measures the clock rate in MHz (up to three attempts), snapped to StandardSpeeds when a
// measurement lies within 2 MHz of an entry.
uint32_t GetCpuSpeed();
}  // namespace karn

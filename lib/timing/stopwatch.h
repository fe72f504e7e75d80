#pragma once
// The stopwatch: one start/stop pair with microsecond results, counting time-stamp cycles
// when TscUsable and milliseconds otherwise.

#include <cstdint>

namespace karn {

// Full time-stamp readings, or a millisecond-counter reading in the low word.
extern uint64_t StopwatchStartCount;
extern uint64_t StopwatchStopCount;

void StopwatchStart();
void StopwatchStop();
// Microseconds between the start and the stop. With the time-stamp counter the interval
// is timed at CpuClockHz and must be shorter than 4096 seconds.
uint32_t StopwatchMicroseconds();

}  // namespace karn

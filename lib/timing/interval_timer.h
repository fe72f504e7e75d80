#pragma once
// Interval timers: caller-owned records in milliseconds, for long periods. A zeroed record
// is ready; there is no running flag, readings use whatever the fields hold.

#include <cstdint>

namespace karn {

struct IntervalTimer {
  uint32_t total;  // sum of completed intervals
  uint32_t start;  // counter reading at the last start
  uint32_t stop;   // counter reading at the last stop
};

void IntervalTimerStart(IntervalTimer& timer);
void IntervalTimerReset(IntervalTimer& timer);
// Reset, then start.
void IntervalTimerRestart(IntervalTimer& timer);
// Closes the running interval into `total`.
void IntervalTimerStop(IntervalTimer& timer);
// Milliseconds since the last start (the running interval only).
uint32_t IntervalTimerElapsed(const IntervalTimer& timer);
// Seconds per count: 0.001.
void IntervalTimerResolution(const IntervalTimer& timer, double& destination);

}  // namespace karn

/*
 * Measures intervals as differences of millisecond readings kept in the caller's record.
 */
#include "lib/timing/interval_timer.h"

#include "lib/timing/time_base.h"

namespace karn {

void IntervalTimerStart(IntervalTimer& timer) {
  timer.start = GetMillisecondCount();
}

void IntervalTimerReset(IntervalTimer& timer) {
  timer.total = 0;
}

void IntervalTimerRestart(IntervalTimer& timer) {
  IntervalTimerReset(timer);
  IntervalTimerStart(timer);
}

void IntervalTimerStop(IntervalTimer& timer) {
  timer.stop = GetMillisecondCount();
  // Unsigned subtraction survives one counter wrap: start 0xFFFFFFF0 and stop 0x10 give 32.
  // Stopping twice after one start counts the first stretch twice.
  timer.total += timer.stop - timer.start;
}

uint32_t IntervalTimerElapsed(const IntervalTimer& timer) {
  return GetMillisecondCount() - timer.start;
}

void IntervalTimerResolution(const IntervalTimer&, double& destination) {
  destination = 0.001;
}

}  // namespace karn

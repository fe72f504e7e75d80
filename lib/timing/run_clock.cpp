/*
 * Keeps two global millisecond readings whose unsigned difference, meaningful once a stop follows
 * its start, survives one counter wrap.
 */
#include "lib/timing/run_clock.h"

#include "lib/timing/time_base.h"

namespace karn {

uint32_t RunClockStartMs = 0;
uint32_t RunClockStopMs = 0;

void RunClockStart() {
  RunClockStartMs = GetMillisecondCount();
}

void RunClockStop() {
  RunClockStopMs = GetMillisecondCount();
}

uint32_t RunClockCount() {
  return RunClockStopMs - RunClockStartMs;
}

void RunClockResolution(double& destination) {
  destination = 0.001;
}

}  // namespace karn

#pragma once
// The run clock: one start/stop pair in milliseconds.

#include <cstdint>

namespace karn {

extern uint32_t RunClockStartMs;
extern uint32_t RunClockStopMs;

void RunClockStart();
void RunClockStop();
// Milliseconds from the start to the stop.
uint32_t RunClockCount();
// Seconds per count: 0.001.
void RunClockResolution(double& destination);

}  // namespace karn

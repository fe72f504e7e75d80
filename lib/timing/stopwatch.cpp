/*
 * Times one span between two global readings, in cycles or milliseconds as TscUsable selects. That
 * flag must stay the same from start to conversion, or the readings are taken in the wrong unit.
 */
#include "lib/timing/stopwatch.h"

#include "lib/timing/cpu_speed.h"
#include "lib/timing/speed_measurement.h"
#include "lib/timing/time_base.h"

namespace karn {

uint64_t StopwatchStartCount = 0;
uint64_t StopwatchStopCount = 0;

namespace {

uint64_t Reading() {
  if (!TscUsable) return GetMillisecondCount();
  ReadTsc();
  return ReadTsc();
}

}  // namespace

void StopwatchStart() {
  StopwatchStartCount = Reading();
}

void StopwatchStop() {
  StopwatchStopCount = Reading();
}

uint32_t StopwatchMicroseconds() {
  if (!TscUsable) {
    uint32_t start = static_cast<uint32_t>(StopwatchStartCount);
    uint32_t stop = static_cast<uint32_t>(StopwatchStopCount);
    return (stop - start) * 1000u;
  }
  if (CpuClockHz <= 0) return 0;
  uint64_t cycles = StopwatchStopCount - StopwatchStartCount;
  // Seconds with 20 binary fraction bits: 225000000 cycles at 450 MHz give 524288, which the next
  // line turns into 500000 microseconds.
  uint64_t scaledSeconds = (cycles << 20) / static_cast<uint64_t>(CpuClockHz);
  return static_cast<uint32_t>((scaledSeconds * 1000000u) >> 20);
}

}  // namespace karn

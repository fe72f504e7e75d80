// The two ways of measuring the clock: the bit-scan loop of known cost and the
// time-stamp counter against the time base.

#include "lib/timing/speed_measurement.h"
#include "lib/timing/cpu_speed.h"
#include "lib/timing/time_base.h"

namespace karn {
namespace {

uint32_t Low(uint64_t value) {
  return static_cast<uint32_t>(value);
}

uint32_t ReadTimeBaseLow() {
  uint64_t count = 0;
  ReadTimeBase(count);
  return Low(count);
}

uint32_t TimeBaseFrequencyLow() {
  uint64_t frequency = 0;
  GetTimeBaseFrequency(frequency);
  return Low(frequency);
}

}  // namespace

uint32_t TruncatedMicroseconds(uint32_t ticks, uint32_t frequency) {
  uint32_t divisor = frequency / 10;
  if (divisor == 0) return 0;
  // With 1193 ticks at 1193182 per second this is 119300000 / 119318 = 999. The product fits 32
  // bits up to 42949 ticks.
  return (ticks * 100000u) / divisor;
}

uint32_t RoundMicroseconds(uint32_t microseconds, uint32_t frequency) {
  if (frequency == 0) return microseconds;
  return microseconds % frequency > (frequency >> 1) ? microseconds + 1 : microseconds;
}

uint32_t MeasureSpeedWithLoop(uint32_t cycles) {
  int32_t priority = RaiseMeasurementPriority();
  // On Win32 this query also selects the counter that ReadTimeBase uses, so it must precede the
  // first reading.
  uint32_t frequency = TimeBaseFrequencyLow();
  uint32_t best = 0xFFFFFFFEu;
  for (int pass = 0; pass < 11; ++pass) {
    uint32_t start = ReadTimeBaseLow();
    RunBitScanLoop(kBitScanLoopCount);
    uint32_t time = ReadTimeBaseLow() - start;
    // Interruptions can only lengthen a pass, so the shortest one is closest to the loop's true
    // cost.
    if (time < best) best = time;
  }
  RestoreMeasurementPriority(priority);
  uint32_t us = RoundMicroseconds(TruncatedMicroseconds(best, frequency), frequency);
  return us == 0 ? 0 : cycles / us;
}

uint32_t MeasureSpeedWithTsc() {
  int32_t priority = RaiseMeasurementPriority();
  uint32_t frequency = TimeBaseFrequencyLow();
  uint32_t r1 = 0, r2 = 0, r3 = 0;
  uint32_t passes = 0;
  uint32_t totalCycles = 0;
  uint32_t totalUs = 0;
  for (;;) {
    ++passes;
    ++TscPassCount;
    r3 = r2;
    r2 = r1;

    // Start right after a step of the time base, reading the counter at once.
    uint32_t t0 = ReadTimeBaseLow();
    uint32_t t1 = t0;
    uint32_t c0 = 0;
    do {
      t1 = ReadTimeBaseLow();
      c0 = Low(ReadTsc());
    } while (t1 - t0 < 50);

    // The measured span starts where the wait ended. c0 was read just after this same count, so
    // cycles and ticks cover the same stretch.
    t0 = t1;
    uint32_t c1 = 0;
    do {
      t1 = ReadTimeBaseLow();
      c1 = Low(ReadTsc());
    } while (t1 - t0 < 1000);

    // Low words suffice: the unsigned difference is right across one wrap.
    uint32_t cycles = c1 - c0;
    uint32_t us = TruncatedMicroseconds(t1 - t0, frequency);
    totalUs += us;
    totalCycles += cycles;
    us = RoundMicroseconds(us, frequency);

    if (us == 0) {
      r1 = 0;
    } else {
      r1 = cycles / us;
      // Rounds to the nearest MHz: 450600 cycles in 1000 microseconds leave 600, more than 500, so
      // 450 becomes 451.
      if (cycles % us > (us >> 1)) ++r1;
    }
    // Three equal results in a row end the loop, and 20 passes end it regardless. The minimum of
    // three keeps the initial zeros out of the comparison.
    if (passes >= 3 && (passes >= 20 || (r1 == r2 && r2 == r3))) break;
  }
  RestoreMeasurementPriority(priority);
  return totalUs == 0 ? 0 : totalCycles / totalUs;
}

}  // namespace karn

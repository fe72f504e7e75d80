/*
 * Measures the processor clock and decides whether the stopwatch may count time-stamp cycles.
 * InitTimingLibrary clears the shared timer state, then CalibrateCpuClock stores the rate that
 * GetCpuSpeed finds. The value -1 in CpuClockHz is what permits a measurement; any other value is
 * kept.
 */
#include "lib/timing/cpu_speed.h"

#include "lib/timing/cpu_identification.h"
#include "lib/timing/run_clock.h"
#include "lib/timing/speed_measurement.h"
#include "lib/timing/stopwatch.h"
#include "lib/timing/time_base.h"
#include "platform/x86/processor.h"

namespace karn {

int64_t CpuClockHz = -1;
bool TscUsable = false;
uint32_t TscPassCount = 0;

const uint32_t LoopCycles[8] = {0, 115, 47, 43, 38, 38, 38, 38};

const uint32_t StandardSpeeds[24] = {600, 550, 500, 450, 400, 375, 333, 300, 266, 233, 200, 166,
                                     150, 133, 120, 100, 90,  75,  66,  60,  50,  33,  20,  0};

uint64_t ReadTsc() {
  return x86::CurrentProcessor().ReadTimeStampCounter();
}

void InitTimingLibrary() {
  TscUsable = false;
  StopwatchStartCount = 0;
  StopwatchStopCount = 0;
  RunClockStartMs = 0;
  RunClockStopMs = 0;
  CpuClockHz = -1;
  CalibrateCpuClock();
}

void CalibrateCpuClock() {
  if (CpuClockHz == -1) {
    CpuClockHz = static_cast<int64_t>(GetCpuSpeed()) * 1000000;
    TscUsable = GetCpuType() > 2 && HasTimeStampCounter() && CpuClockHz > 0;
  }
  RecordTimeBaseAfterCalibration();
}

uint32_t GetCpuSpeed() {
  uint32_t type = GetCpuType();
  uint32_t speed = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // For type 2 the loop costs 16000 × 47 = 752000 cycles; a best pass of 7520 microseconds then
    // means 100 MHz.
    speed = HasTimeStampCounter() ? MeasureSpeedWithTsc()
                                  : MeasureSpeedWithLoop(kBitScanLoopCount * LoopCycles[type]);
    for (const uint32_t* v = StandardSpeeds; *v != 0; ++v) {
      // A reading of 449 returns 450. Without a match the measurement is repeated, and the third
      // reading is returned as it is.
      if (*v - 2 <= speed && speed <= *v + 2) return *v;
    }
  }
  return speed;
}

}  // namespace karn

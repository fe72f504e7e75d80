#pragma once
// How the clock rate is measured: the time-stamp and loop methods, their tables and the
// time-base conversion (speed_measurement.cpp, cpu_speed.cpp, bit_scan_loop.cpp). Private to
// lib/timing.

#include <cstdint>

namespace karn {

// Passes the time-stamp method has run since the program started.
extern uint32_t TscPassCount;

// Clock cycles of one repetition of the bit-scan loop, by processor type. Type 7
// ("Unknown Pentium") costs what the later Pentium types cost.
extern const uint32_t LoopCycles[8];
// Standard rates in MHz, closed by a 0 entry.
extern const uint32_t StandardSpeeds[24];

// Repetitions of the bit-scan loop in one pass of the loop method.
constexpr uint32_t kBitScanLoopCount = 16000;

// Fills CpuClockHz and TscUsable unless CpuClockHz is already measured.
void CalibrateCpuClock();
// MHz from the shortest of 11 passes of the bit-scan loop costing `cycles` clock cycles.
uint32_t MeasureSpeedWithLoop(uint32_t cycles);
// MHz from time-stamp cycles counted over passes of 1000 time-base counts.
uint32_t MeasureSpeedWithTsc();

// Runs BSF, DEC, JNZ `count` times (count at least 1); never inlined or optimised.
void RunBitScanLoop(uint32_t count);
// The time-stamp counter.
uint64_t ReadTsc();

// A time-base interval of `ticks` counts at `frequency` counts per second in microseconds,
// truncated (unsigned 32-bit: (ticks × 100000) / (frequency / 10)); 0 for a frequency
// below 10.
uint32_t TruncatedMicroseconds(uint32_t ticks, uint32_t frequency);
// The conversion's last step: one more when the remainder of `microseconds` divided by the
// frequency exceeds half the frequency.
uint32_t RoundMicroseconds(uint32_t microseconds, uint32_t frequency);

}  // namespace karn

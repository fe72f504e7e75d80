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
// Passes the time-stamp method has run since the program started.
extern uint32_t TscPassCount;

// Clock cycles of one repetition of the bit-scan loop, by processor type. Type 7
// ("Unknown Pentium") costs what the later Pentium types cost.
extern const uint32_t LoopCycles[8];
// Standard rates in MHz, closed by a 0 entry.
extern const uint32_t StandardSpeeds[24];

// Repetitions of the bit-scan loop in one pass of the loop method.
constexpr uint32_t kBitScanLoopCount = 16000;

// Start-up of the module: clears the timer state and measures the clock.
void InitTimingLibrary();
// Fills CpuClockHz and TscUsable unless CpuClockHz is already measured.
void CalibrateCpuClock();
// Measures the clock rate in MHz (up to three attempts), snapped to StandardSpeeds when a
// measurement lies within 2 MHz of an entry.
uint32_t GetCpuSpeed();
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

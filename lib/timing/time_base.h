#pragma once
// What differs between the OS/2 and the Win32 copy of the timing module: the time base of
// the speed measurement, the millisecond counter and sleep of the timers, the measuring
// thread's priority, and the last step of the calibration. Each flavour is one source
// file (time_base_os2.cpp, time_base_win32.cpp) linked into its library.

#include <cstdint>

namespace karn {

// The time base's count; the measurements use its low 32 bits.
void ReadTimeBase(uint64_t& destination);
// The time base's counts per second; the measurements use its low 32 bits.
void GetTimeBaseFrequency(uint64_t& destination);

// The system millisecond counter: "now" for the stopwatch fallback, the run clock, the
// interval timers and DelayMilliseconds.
uint32_t GetMillisecondCount();
// Suspends the program for the given milliseconds.
void SleepMilliseconds(uint32_t milliseconds);

// Gives the measuring thread precedence for the duration of a measurement and answers
// what RestoreMeasurementPriority needs to take it back.
int32_t RaiseMeasurementPriority();
void RestoreMeasurementPriority(int32_t saved);

// Runs at the end of every CalibrateCpuClock, measured or not.
void RecordTimeBaseAfterCalibration();

}  // namespace karn

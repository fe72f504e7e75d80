#pragma once
/// @file
/// The timing module: processor identification, the processor clock, delays, interval
/// timers, the stopwatch. A program calls InitTimingLibrary after StartRuntime.

#include "karn/runtime.h"  // first: it tells a compiler without C++20 so
#if __cplusplus >= 202002L
#include "lib/timing/timing.h"
#endif

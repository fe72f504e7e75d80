#pragma once
/// @file
/// The timing module: processor identification, the processor clock, delays, interval
/// timers, the stopwatch. A program calls InitTimingLibrary after StartRuntime.

#include "karn/runtime.h"
#include "lib/timing/timing.h"

#pragma once
// The timing module: processor identification, clock measurement and the timers.

#include "lib/timing/cpu_identification.h"
#include "lib/timing/cpu_speed.h"
#include "lib/timing/delay.h"
#include "lib/timing/interval_timer.h"
#include "lib/timing/run_clock.h"
#include "lib/timing/stopwatch.h"

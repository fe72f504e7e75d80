#pragma once
// tickview: processor facts and two long-period interval timers on an OS/2 text console;
// keys 1 and 2 restart the timers, Esc ends the run and the total running time is shown.

#include <cstdint>
#include <string>

#include "lib/timing/interval_timer.h"

namespace karn {

extern IntervalTimer Timer1;
extern IntervalTimer Timer2;

// Key code taken in the current pass of the display loop; 0 when none was waiting.
extern uint8_t DemoKey;

// A timer value as shown: count × resolution seconds kept as a 6-byte real, two decimals,
// right-justified in 10 characters with the blanks turned into zeros ("0000001.23").
std::string FormatSeconds(uint32_t count, double resolution);

// The whole seconds of a run: milliseconds to the nearest second, an exact half going up.
int32_t WholeSeconds(uint32_t milliseconds);

// The information lines, the timers started and the quit prompt.
void ShowDemoScreen();

// One pass of the display loop: takes a waiting key, redraws both timer lines, restarts a
// timer for 1 or 2. Answers false once the key was Esc.
bool DisplayLoopPass();

// The closing: the wait after Esc, timers stopped, cursor back, the running time.
void ShowRunningTime();

// The main body: ShowDemoScreen, the display loop until Esc, ShowRunningTime.
void RunTickview();

}  // namespace karn

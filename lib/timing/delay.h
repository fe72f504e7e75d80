#pragma once
// A wait: sleeps for 155 ms or more, spins on the millisecond counter for less.

#include <cstdint>

namespace karn {

// Waits the given milliseconds; 0 and negative counts return after one reading. A short
// wait whose end lies past the counter's wrap returns at once.
void DelayMilliseconds(int32_t milliseconds);

}  // namespace karn

#pragma once
// State of the Win32 copy's time base.

#include <cstdint>

namespace karn {

// The performance counter's frequency as last queried.
extern uint64_t PerfCounterFrequency;
// True when the performance counter answered its frequency query.
extern bool PerfCounterPresent;

}  // namespace karn

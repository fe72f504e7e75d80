#pragma once
// The clock the program's own time services read (the millisecond counter, the time base,
// the performance counter, message times, sleeps): the current clock (clock.h), unless a
// recording or a replay stands in front of it. The devices pace their frames and waits by
// the current clock, which a recording leaves alone: what a device does in its own time is
// not the program's input, and a replay's devices are others than the recorded run's.

#include "device/clock/clock.h"

namespace device {

// The program's clock: the current clock, or the recorder or player of the program's
// session (device/recording/program_session.h), made on first use.
Clock& ProgramClock();

// Installs a clock in front of the current one (a player in tests); nullptr puts the
// program's own back. The rules of device::DeviceSlot hold.
void InstallProgramClock(Clock* clock);

}  // namespace device

/*
 * Serves the current clock from a device slot, whose host clock reads CLOCK_MONOTONIC and sleeps
 * with nanosleep.
 */
#include "device/clock/clock.h"

#include <time.h>

#include <cerrno>

#include "device/seam/device_slot.h"

namespace device {
namespace {

Clock* MakeHostClock() {
  return new HostClock;
}

DeviceSlot<Clock> clockSlot(MakeHostClock);

}  // namespace

Clock& CurrentClock() {
  return clockSlot.Current();
}

void InstallClock(Clock* clock) {
  clockSlot.Install(clock);
}

uint64_t HostClock::MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

void HostClock::SleepMilliseconds(uint32_t milliseconds) {
  // 2500 ms becomes 2 s and 500,000,000 ns, keeping the nanosecond part below one second as
  // nanosleep requires.
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1'000'000L};
  // An interrupted nanosleep stores the remaining time in left, so the retry sleeps only the rest.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace device

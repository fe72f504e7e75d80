#include "device/clock/clock.h"

#include <time.h>

#include <cerrno>

namespace device {
namespace {

HostClock hostClock;
Clock* installedClock = nullptr;

}  // namespace

Clock& CurrentClock() {
  return installedClock != nullptr ? *installedClock : hostClock;
}

void InstallClock(Clock* clock) {
  installedClock = clock;
}

uint64_t HostClock::MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

void HostClock::SleepMilliseconds(uint32_t milliseconds) {
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1'000'000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

uint64_t FakeClock::MonotonicNanoseconds() {
  ++readings_;
  if (reading_hook_) reading_hook_(*this);
  now_ns_ += step_per_reading_ns_;
  return now_ns_;
}

void FakeClock::SleepMilliseconds(uint32_t milliseconds) {
  sleeps_ms_.push_back(milliseconds);
  now_ns_ += static_cast<uint64_t>(milliseconds) * 1'000'000u;
}

}  // namespace device

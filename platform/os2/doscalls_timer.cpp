#include "platform/os2/doscalls_timer.h"

#include "device/clock/program_clock.h"

namespace os2 {
namespace {

constexpr ULONG kTimerFrequency = 100000;
constexpr uint64_t kNanosecondsPerCount = 1'000'000'000u / kTimerFrequency;

}  // namespace

APIRET DosTmrQueryTime(QWORD* time) {
  uint64_t counts = device::ProgramClock().MonotonicNanoseconds() / kNanosecondsPerCount;
  time->ulLo = static_cast<ULONG>(counts);
  time->ulHi = static_cast<ULONG>(counts >> 32);
  return NO_ERROR;
}

APIRET DosTmrQueryFreq(ULONG* frequency) {
  *frequency = kTimerFrequency;
  return NO_ERROR;
}

}  // namespace os2

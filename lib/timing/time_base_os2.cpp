// The OS/2 copy: the high-resolution timer in 10-microsecond counts as the time base, the
// DosQuerySysInfo millisecond counter for the timers, the priority left alone.

#include "lib/runtime/flavour_mark.h"
#include "lib/timing/time_base.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/doscalls_timer.h"

// A module of the OS/2 flavour (lib/runtime/flavour_mark.h).
[[gnu::used]] static constexpr const char* kFlavourMark = &karn_flavour_os2;

namespace karn {

void ReadTimeBase(uint64_t& destination) {
  os2::QWORD time{};
  os2::DosTmrQueryTime(&time);
  destination = (uint64_t{time.ulHi} << 32) | time.ulLo;
}

void GetTimeBaseFrequency(uint64_t& destination) {
  os2::ULONG frequency = 0;
  os2::DosTmrQueryFreq(&frequency);
  destination = frequency;
}

uint32_t GetMillisecondCount() {
  os2::ULONG ms = 0;
  os2::DosQuerySysInfo(os2::QSV_MS_COUNT, os2::QSV_MS_COUNT, &ms, sizeof ms);
  return ms;
}

void SleepMilliseconds(uint32_t milliseconds) {
  os2::DosSleep(milliseconds);
}

int32_t RaiseMeasurementPriority() {
  return 0;
}

void RestoreMeasurementPriority(int32_t) {}

void RecordTimeBaseAfterCalibration() {}

}  // namespace karn

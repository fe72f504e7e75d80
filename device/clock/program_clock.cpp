#include "device/clock/program_clock.h"

#include "device/clock/clock_player.h"
#include "device/clock/clock_recorder.h"
#include "device/recording/program_session.h"
#include "device/seam/device_slot.h"

namespace device {
namespace {

// The current clock, looked up at every reading, so that a clock a test installs is the
// program's too.
class CurrentClockView final : public Clock {
 public:
  uint64_t MonotonicNanoseconds() override { return CurrentClock().MonotonicNanoseconds(); }
  void SleepMilliseconds(uint32_t milliseconds) override {
    CurrentClock().SleepMilliseconds(milliseconds);
  }
  bool HasHighResolutionCounter() override { return CurrentClock().HasHighResolutionCounter(); }
};

Clock* MakeProgramClock() {
  if (Recording* replay = ProgramReplay()) return new ClockPlayer(*replay);
  Clock* current = new CurrentClockView;
  if (RecordingWriter* writer = ProgramRecording()) return new ClockRecorder(*writer, *current);
  return current;
}

DeviceSlot<Clock> programClockSlot(MakeProgramClock);

}  // namespace

Clock& ProgramClock() {
  return programClockSlot.Current();
}

void InstallProgramClock(Clock* clock) {
  programClockSlot.Install(clock);
}

}  // namespace device

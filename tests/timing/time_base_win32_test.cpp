// The Win32 copy of the timing module: performance counter, timeGetTime fallback, thread
// priority during a measurement, and the calibration's record of the counter.

#include <gtest/gtest.h>

#include <set>

#include "lib/timing/cpu_speed.h"
#include "lib/timing/delay.h"
#include "lib/timing/run_clock.h"
#include "lib/timing/speed_measurement.h"
#include "lib/timing/time_base.h"
#include "lib/timing/time_base_win32.h"
#include "platform/win32/kernel32_timing.h"
#include "tests/timing/fake_machine.h"

namespace karn::testing {
namespace {

constexpr uint64_t kOneCount = 100;  // ns per count of the 10 MHz performance counter

class Win32TimeBase : public FakeMachineTest {
 protected:
  void SetUp() override {
    FakeMachineTest::SetUp();
    clock.SetHighResolutionCounter(true);
    MakeIntel(cpu, 6, 8, kTscFeature | kMmxFeature);
    cpu.FollowClock(clock, 200'000'000);
  }
  void TearDown() override {
    clock.SetHighResolutionCounter(true);
    win32::SetThreadPriority(win32::GetCurrentThread(), win32::THREAD_PRIORITY_NORMAL);
    FakeMachineTest::TearDown();
  }
  int Priority() { return win32::GetThreadPriority(win32::GetCurrentThread()); }
};

// The performance counter at 10 MHz, or timeGetTime times 100 on a machine without one.
TEST_F(Win32TimeBase, ReadsThePerformanceCounterOrFallsBackToTimeGetTime) {
  struct Case {
    const char* machine;
    bool counterPresent;
    uint64_t frequency;
    uint64_t countAt123456789ns;
  };
  const Case cases[] = {
      {.machine = "with a performance counter",
       .counterPresent = true,
       .frequency = 10'000'000,
       .countAt123456789ns = 1'234'567},
      {.machine = "without one",
       .counterPresent = false,
       .frequency = 100'000,
       .countAt123456789ns = 12'300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machine);
    clock.SetHighResolutionCounter(c.counterPresent);
    uint64_t frequency = 0;
    GetTimeBaseFrequency(frequency);
    EXPECT_EQ(frequency, c.frequency);
    EXPECT_EQ(PerfCounterPresent, c.counterPresent);
    clock.SetNanoseconds(123'456'789);
    uint64_t count = 0;
    ReadTimeBase(count);
    EXPECT_EQ(count, c.countAt123456789ns);
  }
}

TEST_F(Win32TimeBase, MeasuresAtTimeCriticalPriorityAndRestoresIt) {
  ASSERT_TRUE(
      win32::SetThreadPriority(win32::GetCurrentThread(), win32::THREAD_PRIORITY_ABOVE_NORMAL));
  std::set<int> seen;
  clock.SetReadingHook([&](device::FakeClock&) { seen.insert(Priority()); });
  clock.SetStepPerReading(kOneCount);
  EXPECT_EQ(MeasureSpeedWithTsc(), 200u);
  EXPECT_EQ(seen, std::set<int>{win32::THREAD_PRIORITY_TIME_CRITICAL});
  EXPECT_EQ(Priority(), win32::THREAD_PRIORITY_ABOVE_NORMAL);

  seen.clear();
  MakeIntel(cpu, 5, 2, 0);
  clock.SetStepPerReading(344 * 100 * kOneCount);  // 3440 us per loop pass
  EXPECT_EQ(MeasureSpeedWithLoop(16000 * 43), 200u);
  EXPECT_EQ(seen, std::set<int>{win32::THREAD_PRIORITY_TIME_CRITICAL});
  EXPECT_EQ(Priority(), win32::THREAD_PRIORITY_ABOVE_NORMAL);
}

TEST_F(Win32TimeBase, FallbackPassesStartAtAMillisecondStep) {
  // timeGetTime steps every 1 ms (100 counts) while the clock runs on in 10 us readings
  // from an odd phase: only a pass that starts right after a step spans exactly 10 ms.
  clock.SetHighResolutionCounter(false);
  clock.SetNanoseconds(123'456);
  cpu.FollowClock(clock, 200'000'000);
  clock.SetStepPerReading(kTenMicroseconds);
  EXPECT_EQ(MeasureSpeedWithTsc(), 200u);
}

TEST_F(Win32TimeBase, CalibrationRecordsTheCounterEvenWithoutMeasuring) {
  clock.SetStepPerReading(kOneCount);
  InitTimingLibrary();
  EXPECT_EQ(CpuClockHz, 200'000'000);
  EXPECT_TRUE(TscUsable);
  EXPECT_TRUE(PerfCounterPresent);
  EXPECT_EQ(PerfCounterFrequency, 10'000'000u);

  clock.SetHighResolutionCounter(false);
  uint64_t readings = clock.Readings();
  CalibrateCpuClock();
  EXPECT_EQ(clock.Readings(), readings) << "already measured";
  EXPECT_FALSE(PerfCounterPresent);
  EXPECT_EQ(PerfCounterFrequency, 0u);
}

TEST_F(Win32TimeBase, TimersCountTimeGetTimeMillisecondsAndSleepWithSleep) {
  clock.SetMilliseconds(7000);
  RunClockStart();
  clock.AdvanceNanoseconds(2500 * kMillisecond + 999'999);
  RunClockStop();
  EXPECT_EQ(RunClockCount(), 2500u);
  DelayMilliseconds(155);
  EXPECT_EQ(clock.Sleeps(), std::vector<uint32_t>{155});
}

TEST(Win32ThreadPriority, RefusesOtherHandlesAndUnknownLevels) {
  win32::HANDLE self = win32::GetCurrentThread();
  EXPECT_EQ(win32::GetThreadPriority(nullptr), win32::THREAD_PRIORITY_ERROR_RETURN);
  EXPECT_FALSE(win32::SetThreadPriority(nullptr, win32::THREAD_PRIORITY_HIGHEST));
  EXPECT_FALSE(win32::SetThreadPriority(self, 7));
  EXPECT_EQ(win32::GetThreadPriority(self), win32::THREAD_PRIORITY_NORMAL);
}

}  // namespace
}  // namespace karn::testing

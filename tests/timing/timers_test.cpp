#include <gtest/gtest.h>

#include "lib/timing/cpu_speed.h"
#include "lib/timing/delay.h"
#include "lib/timing/interval_timer.h"
#include "lib/timing/run_clock.h"
#include "lib/timing/stopwatch.h"
#include "tests/timing/fake_machine.h"

namespace karn::testing {
namespace {

class Stopwatch : public FakeMachineTest {
 protected:
  void SetUp() override {
    FakeMachineTest::SetUp();
    MakeIntel(cpu, 6, 8, kTscFeature | kMmxFeature);
    cpu.FollowClock(clock, 200'000'000);
  }
};

TEST_F(Stopwatch, AnswersZeroBeforeAnyStart) {
  TscUsable = false;
  StopwatchStart();
  clock.AdvanceMilliseconds(20);
  StopwatchStop();
  ASSERT_NE(StopwatchMicroseconds(), 0u);
  clock.SetStepPerReading(kTenMicroseconds);  // lets the start-up measurement run
  InitTimingLibrary();
  ASSERT_TRUE(TscUsable);
  EXPECT_EQ(StopwatchMicroseconds(), 0u);
  MakeIntel(cpu, 5, 2, 0);
  clock.SetStepPerReading(0);
  clock.SetReadingHook([](device::FakeClock& c) { c.AdvanceNanoseconds(kMillisecond / 4); });
  StopwatchStart();
  clock.AdvanceMilliseconds(20);
  StopwatchStop();
  InitTimingLibrary();
  ASSERT_FALSE(TscUsable);
  EXPECT_EQ(StopwatchMicroseconds(), 0u);
}

TEST_F(Stopwatch, CountsWholeMillisecondsWithoutTheTimeStampCounter) {
  TscUsable = false;
  clock.SetNanoseconds(1000 * kMillisecond + 999'999);
  StopwatchStart();
  clock.AdvanceNanoseconds(1234 * kMillisecond + 2);
  StopwatchStop();
  EXPECT_EQ(StopwatchMicroseconds(), 1'235'000u);
  EXPECT_EQ(cpu.TscReadings(), 0u);
}

TEST_F(Stopwatch, MillisecondReadingsWrapAround) {
  TscUsable = false;
  clock.SetMilliseconds(0xFFFFFF00u);
  StopwatchStart();
  clock.AdvanceMilliseconds(0x200);
  StopwatchStop();
  EXPECT_EQ(StopwatchMicroseconds(), 512'000u);
}

TEST_F(Stopwatch, TimesCyclesAtTheStandardRateOfTheMeasurement) {
  TscUsable = true;
  CpuClockHz = 200'000'000;
  cpu.SetTimeStampCounter(0x1FFFFFF00u);  // the interval carries into the high word
  StopwatchStart();
  clock.AdvanceMilliseconds(1500);
  StopwatchStop();
  EXPECT_EQ(StopwatchMicroseconds(), 1'500'000u);
  EXPECT_EQ(cpu.TscReadings(), 4u) << "two readings in a row for each end";

  // A processor at 201 MHz timed with the snapped 200 MHz runs 0.5 % long.
  cpu.SetClockRate(201'000'000);
  StopwatchStart();
  clock.AdvanceMilliseconds(1000);
  StopwatchStop();
  EXPECT_EQ(StopwatchMicroseconds(), 1'004'999u);
}

TEST_F(Stopwatch, HoldsAtGigahertzRates) {
  TscUsable = true;
  CpuClockHz = 2'445'000'000;
  cpu.SetClockRate(2'445'000'000);
  StopwatchStart();
  clock.AdvanceMilliseconds(4000);
  StopwatchStop();
  EXPECT_EQ(StopwatchMicroseconds(), 4'000'000u);
}

class Timers : public FakeMachineTest {};

TEST_F(Timers, RunClockCountsMilliseconds) {
  clock.SetMilliseconds(0xFFFFFFFEu);
  RunClockStart();
  clock.AdvanceMilliseconds(5003);
  RunClockStop();
  EXPECT_EQ(RunClockCount(), 5003u);
  double resolution = 0;
  RunClockResolution(resolution);
  EXPECT_EQ(resolution, 0.001);
}

TEST_F(Timers, IntervalTimerCollectsClosedIntervals) {
  IntervalTimer timer{};
  clock.SetMilliseconds(100);
  IntervalTimerStart(timer);
  clock.AdvanceMilliseconds(250);
  EXPECT_EQ(IntervalTimerElapsed(timer), 250u);
  IntervalTimerStop(timer);
  EXPECT_EQ(timer.total, 250u);
  EXPECT_EQ(timer.stop, 350u);
  clock.AdvanceMilliseconds(100);
  EXPECT_EQ(IntervalTimerElapsed(timer), 350u) << "elapsed keeps growing after the stop";
  EXPECT_EQ(timer.total, 250u);

  IntervalTimerStart(timer);
  clock.AdvanceMilliseconds(40);
  IntervalTimerStop(timer);
  EXPECT_EQ(timer.total, 290u);
  double resolution = 0;
  IntervalTimerResolution(timer, resolution);
  EXPECT_EQ(resolution, 0.001);
}

TEST_F(Timers, RestartWhileRunningClearsTheTotalAndStartsAtNow) {
  IntervalTimer timer{};
  clock.SetMilliseconds(1000);
  IntervalTimerRestart(timer);
  clock.AdvanceMilliseconds(300);
  IntervalTimerStop(timer);
  clock.AdvanceMilliseconds(50);
  IntervalTimerStart(timer);
  clock.AdvanceMilliseconds(70);
  IntervalTimerRestart(timer);
  EXPECT_EQ(timer.total, 0u);
  EXPECT_EQ(timer.start, 1420u);
  EXPECT_EQ(IntervalTimerElapsed(timer), 0u);
}

TEST_F(Timers, DelaySpinsBelow155AndSleepsFrom155) {
  struct Case {
    int32_t ms;
    uint64_t minimumReadings;
    uint64_t maximumReadings;
    bool sleeps;
  };
  // Each reading of the counter takes 1 ms: a spin of n ms reads it n + 1 times.
  const Case cases[] = {
      {0, 2, 2, false},  {1, 2, 3, false},    {154, 155, 156, false},
      {155, 0, 0, true}, {60000, 0, 0, true}, {-5, 2, 2, false},
  };
  for (const Case& c : cases) {
    device::FakeClock fake;
    device::InstallClock(&fake);
    fake.SetMilliseconds(5000);
    fake.SetStepPerReading(kMillisecond);
    DelayMilliseconds(c.ms);
    EXPECT_GE(fake.Readings(), c.minimumReadings) << c.ms << " ms";
    EXPECT_LE(fake.Readings(), c.maximumReadings) << c.ms << " ms";
    if (c.sleeps) {
      EXPECT_EQ(fake.Sleeps(), std::vector<uint32_t>{static_cast<uint32_t>(c.ms)});
    } else {
      EXPECT_TRUE(fake.Sleeps().empty()) << c.ms << " ms";
      if (c.ms > 0) {
        EXPECT_GE(fake.Nanoseconds() / kMillisecond, 5000u + c.ms);
      }
    }
  }
  device::InstallClock(&clock);
}

TEST_F(Timers, ASpinEndingPastTheCounterWrapReturnsAtOnce) {
  clock.SetMilliseconds(0xFFFFFFF0u);
  clock.SetStepPerReading(kMillisecond);
  DelayMilliseconds(100);
  EXPECT_EQ(clock.Readings(), 2u);
  EXPECT_TRUE(clock.Sleeps().empty());
}

}  // namespace
}  // namespace karn::testing

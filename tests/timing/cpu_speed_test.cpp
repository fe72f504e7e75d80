#include "lib/timing/cpu_speed.h"

#include <gtest/gtest.h>

#include <vector>

#include "lib/timing/cpu_identification.h"
#include "lib/timing/speed_measurement.h"
#include "tests/timing/fake_machine.h"

namespace karn::testing {
namespace {

constexpr uint64_t kMhz = 1'000'000;

// A family-6 processor with the time-stamp counter running at a given rate; every reading
// of the time base moves it one 10-microsecond count.
class TscSpeed : public FakeMachineTest {
 protected:
  void SetUp() override {
    FakeMachineTest::SetUp();
    MakeIntel(cpu, 6, 8, kTscFeature | kMmxFeature);
    clock.SetStepPerReading(kTenMicroseconds);
    cpu.FollowClock(clock, 200 * kMhz);
  }
  // Passes run by `measure`.
  template <typename Measure>
  uint32_t PassesOf(Measure measure) {
    uint32_t before = TscPassCount;
    measure();
    return TscPassCount - before;
  }
};

TEST_F(TscSpeed, SnapsWithinTwoMhzOfAStandardRate) {
  struct Case {
    uint64_t mhz;
    uint32_t speed;
    uint32_t passes;  // 3 per attempt; three attempts when nothing matched
  };
  const Case cases[] = {{197, 197, 9}, {198, 200, 3},  {199, 200, 3}, {200, 200, 3},
                        {201, 200, 3}, {202, 200, 3},  {203, 203, 9}, {164, 166, 3},
                        {22, 20, 3},   {2445, 2445, 9}};
  for (const Case& c : cases) {
    cpu.SetClockRate(c.mhz * kMhz);
    uint32_t speed = 0;
    EXPECT_EQ(PassesOf([&] { speed = GetCpuSpeed(); }), c.passes) << c.mhz << " MHz";
    EXPECT_EQ(speed, c.speed) << c.mhz << " MHz";
  }
}

TEST_F(TscSpeed, UnmatchedAttemptsAnswerTheThirdRawValue) {
  const uint64_t rates[] = {203, 215, 227};
  uint32_t first = TscPassCount;
  clock.SetReadingHook([&](device::FakeClock&) {
    uint32_t attempt = (TscPassCount - first - 1) / 3;
    cpu.SetClockRate(rates[attempt < 3 ? attempt : 2] * kMhz);
  });
  EXPECT_EQ(GetCpuSpeed(), 227u);
  EXPECT_EQ(TscPassCount - first, 9u);
}

TEST_F(TscSpeed, StopsOnThreeEqualResultsAfterAtLeastThreePasses) {
  struct Case {
    std::vector<uint64_t> mhzPerPass;  // the last one repeats
    uint32_t passes;
    uint32_t speed;  // total cycles over total microseconds
  };
  const Case cases[] = {
      {{200}, 3, 200},
      {{190, 200, 200, 205, 205, 205}, 6, 200},  // (190 + 400 + 615) / 6
      {{210, 210, 180}, 5, 192},                 // 210 210 180 180 180
  };
  for (const Case& c : cases) {
    uint32_t first = TscPassCount;
    clock.SetReadingHook([&](device::FakeClock&) {
      std::size_t pass = TscPassCount - first - 1;
      if (pass >= c.mhzPerPass.size()) pass = c.mhzPerPass.size() - 1;
      cpu.SetClockRate(c.mhzPerPass[pass] * kMhz);
    });
    uint32_t speed = 0;
    EXPECT_EQ(PassesOf([&] { speed = MeasureSpeedWithTsc(); }), c.passes);
    EXPECT_EQ(speed, c.speed);
  }
}

TEST_F(TscSpeed, EndsAfterTwentyPassesWithoutThreeEqualResults) {
  uint32_t first = TscPassCount;
  clock.SetReadingHook(
      [&](device::FakeClock&) { cpu.SetClockRate((200 + (TscPassCount - first)) * kMhz); });
  uint32_t speed = 0;
  EXPECT_EQ(PassesOf([&] { speed = MeasureSpeedWithTsc(); }), 20u);
  EXPECT_EQ(speed, 210u);  // the mean of 201 ... 220, truncated
}

TEST_F(TscSpeed, TotalsTakeTheMicrosecondsBeforeRounding) {
  // 6000 counts per pass: 60000 us, which the rounding makes 60001. The totals give
  // 36000000 / 180000 = 200; with the rounded value they would give 199.
  clock.SetStepPerReading(6000 * kTenMicroseconds);
  EXPECT_EQ(MeasureSpeedWithTsc(), 200u);
}

TEST(MicrosecondConversion, TruncatesThenRoundsOnTheRemainderByTheFrequency) {
  struct Case {
    uint32_t ticks;
    uint32_t frequency;
    uint32_t truncated;
    uint32_t rounded;
  };
  const Case cases[] = {
      {1000, 100000, 10000, 10000},
      {5000, 100000, 50000, 50000},  // remainder 50000 is not above half
      {5001, 100000, 50010, 50011},
      {6000, 100000, 60000, 60001},
      {1000, 10000000, 100, 100},
      {1234, 1193182, 1034, 1034},  // 123400000 / 119318
      {42950, 100000, 3, 3},        // the product keeps its low 32 bits: 32704 / 10000
      {5, 30, 166666, 166667},      // divisor 3; 166666 % 30 = 16, above 15
      {1000, 9, 0, 0},              // divisor 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.ticks << " ticks at " << c.frequency);
    uint32_t us = TruncatedMicroseconds(c.ticks, c.frequency);
    EXPECT_EQ(us, c.truncated);
    EXPECT_EQ(RoundMicroseconds(us, c.frequency), c.rounded);
  }
}

// Type 3 without the time-stamp counter: the bit-scan loop costs 16000 × 43 cycles.
class LoopSpeed : public FakeMachineTest {
 protected:
  void SetUp() override {
    FakeMachineTest::SetUp();
    MakeIntel(cpu, 5, 2, 0);
  }
  // Each pass reads the time base twice; the second reading of pass k lies
  // passCounts[k] counts after the first.
  void ScriptPasses(std::vector<uint32_t> passCounts) {
    clock.SetReadingHook([this, passCounts, reading = 0u](device::FakeClock& c) mutable {
      if (reading % 2 == 1) {
        uint32_t pass = (reading / 2) % passCounts.size();
        c.AdvanceNanoseconds(passCounts[pass] * kTenMicroseconds);
      }
      ++reading;
    });
  }
};

TEST_F(LoopSpeed, KeepsTheShortestOfElevenPasses) {
  ScriptPasses({400, 380, 500, 344, 390, 360, 345, 700, 350, 400, 420});
  EXPECT_EQ(MeasureSpeedWithLoop(16000 * 43), 200u);  // 688000 cycles / 3440 us
  EXPECT_EQ(clock.Readings(), 22u);
}

TEST_F(LoopSpeed, CyclesComeFromTheProcessorType) {
  struct Case {
    uint32_t family;
    uint32_t shortestPass;
  };
  // Pentium 43 cycles, family 6 model 8 38, family 15 ("Unknown Pentium") 38 as well.
  const Case cases[] = {{5, 344}, {6, 304}, {15, 304}};
  for (const Case& c : cases) {
    MakeIntel(cpu, c.family, 8, 0);
    ScriptPasses({c.shortestPass});
    EXPECT_EQ(GetCpuSpeed(), 200u) << "family " << c.family;
  }
}

TEST_F(LoopSpeed, ATimeBaseCoarserThanTheLoopGivesZero) {
  // The counter moves 1 ms (100 counts) every 40 readings: most passes see no step.
  clock.SetReadingHook([n = 0](device::FakeClock& c) mutable {
    if (++n % 40 == 0) c.AdvanceNanoseconds(kMillisecond);
  });
  EXPECT_EQ(MeasureSpeedWithLoop(16000 * 43), 0u);
  EXPECT_EQ(GetCpuSpeed(), 0u);
  InitTimingLibrary();
  EXPECT_EQ(CpuClockHz, 0);
  EXPECT_FALSE(TscUsable);
}

class Calibration : public TscSpeed {};

TEST_F(Calibration, StoresHzAndDecidesWhetherTheStopwatchCountsCycles) {
  struct Case {
    uint32_t family;
    uint32_t features;
    uint64_t mhz;
    int64_t hz;
    bool tscUsable;
  };
  const Case cases[] = {
      {6, kTscFeature, 201, 200'000'000, true},
      {6, kTscFeature, 2445, 2'445'000'000, true},  // beyond the 32-bit signed range
      {4, kTscFeature, 100, 100'000'000, false},    // type 2 never counts cycles
      {15, kTscFeature, 3000, 3'000'000'000, true},
  };
  for (const Case& c : cases) {
    MakeIntel(cpu, c.family, 8, c.features);
    cpu.SetClockRate(c.mhz * kMhz);
    InitTimingLibrary();
    EXPECT_EQ(CpuClockHz, c.hz) << "family " << c.family << " at " << c.mhz;
    EXPECT_EQ(TscUsable, c.tscUsable) << "family " << c.family << " at " << c.mhz;
  }
}

TEST_F(Calibration, MeasuresOnlyOnce) {
  InitTimingLibrary();
  ASSERT_EQ(CpuClockHz, 200'000'000);
  uint64_t readings = clock.Readings();
  CalibrateCpuClock();
  EXPECT_EQ(clock.Readings(), readings);
  EXPECT_EQ(CpuClockHz, 200'000'000);
}

}  // namespace
}  // namespace karn::testing

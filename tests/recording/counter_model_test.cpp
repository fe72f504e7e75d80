// A counter kept along a line: the player answers every reading as the recorder did, each
// answer lies within the tolerance of the true reading and never below the one before, and a
// counter read evenly costs few tokens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "device/recording/counter_model.h"

namespace karn::testing {
namespace {

using device::CounterPlayer;
using device::CounterRecorder;

constexpr uint64_t kTolerance = 1000;

struct Readings {
  const char* name;
  // The true readings of a run.
  std::function<std::vector<uint64_t>()> make;
};

// A program spinning on the counter: a reading every `step` units, with jitter, held up now
// and then for `holdUp` units (an interrupt, another program on the processor).
std::vector<uint64_t> Spin(uint64_t start, size_t count, uint64_t step, uint64_t jitter,
                           size_t holdEvery, uint64_t holdUp) {
  std::mt19937_64 random(42);
  std::vector<uint64_t> readings;
  uint64_t now = start;
  for (size_t i = 0; i < count; ++i) {
    now += step + random() % (jitter + 1);
    if (holdEvery > 0 && i % holdEvery == holdEvery - 1) now += holdUp;
    readings.push_back(now);
  }
  return readings;
}

const Readings kRuns[] = {
    {"AnEvenSpin", [] { return Spin(7'062'920'979'645, 200'000, 40, 6, 0, 0); }},
    {"ASpinHeldUp", [] { return Spin(1'000'000, 200'000, 40, 20, 9'000, 250'000); }},
    {"ReadingsFarApart", [] { return Spin(5, 2'000, 8'000'000, 2'000'000, 0, 0); }},
    {"ASpinThatSlowsDown",
     [] {
       std::vector<uint64_t> readings = Spin(0, 50'000, 25, 4, 0, 0);
       const std::vector<uint64_t> slower = Spin(readings.back(), 50'000, 120, 30, 0, 0);
       readings.insert(readings.end(), slower.begin(), slower.end());
       return readings;
     }},
    {"ReadingsThatGoBack",  // another processor's time-stamp counter, a little behind
     [] {
       std::vector<uint64_t> readings = Spin(1'000'000, 10'000, 300, 50, 0, 0);
       for (size_t i = 7; i < readings.size(); i += 97) readings[i] -= 3 * kTolerance;
       return readings;
     }},
    {"NearTheTop", [] { return Spin(UINT64_MAX - 10'000'000, 20'000, 400, 100, 0, 0); }},
};

class CounterRoundTrip : public ::testing::TestWithParam<Readings> {};

TEST_P(CounterRoundTrip, ThePlayerAnswersAsTheRecorderDid) {
  const std::vector<uint64_t> readings = GetParam().make();
  CounterRecorder recorder(kTolerance);
  std::string tokens;
  std::vector<uint64_t> answers;
  for (const uint64_t reading : readings) answers.push_back(recorder.Answer(reading, tokens));
  recorder.Finish(tokens);

  // Each answer lies within the tolerance of the counter as it stood (the highest reading
  // so far: a reading below an earlier one is another processor's counter, a little behind).
  uint64_t last = 0;
  uint64_t highest = 0;
  for (size_t i = 0; i < readings.size(); ++i) {
    highest = std::max(highest, readings[i]);
    ASSERT_GE(answers[i], last) << i;
    last = answers[i];
    const uint64_t distance = answers[i] > highest ? answers[i] - highest : highest - answers[i];
    ASSERT_LE(distance, kTolerance) << i << ": " << answers[i] << " for " << readings[i];
  }

  // The tokens as a recording holds them: in lines, cut at blanks.
  CounterPlayer player;
  size_t begin = 0;
  while (begin < tokens.size()) {
    size_t end = tokens.find(' ', begin + 900);
    if (end == std::string::npos) end = tokens.size();
    ASSERT_TRUE(player.Add(std::string_view(tokens).substr(begin, end - begin)));
    begin = end + 1;
  }
  for (size_t i = 0; i < readings.size(); ++i) {
    uint64_t answer = 0;
    bool writtenDown = false;
    ASSERT_TRUE(player.Answer(answer, writtenDown)) << i;
    ASSERT_EQ(answer, answers[i]) << i;
  }
  EXPECT_TRUE(player.AtEnd());
  uint64_t beyond = 0;
  bool writtenDown = false;
  EXPECT_FALSE(player.Answer(beyond, writtenDown));
  EXPECT_GE(beyond, answers.back());
  EXPECT_EQ(player.Beyond(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Runs, CounterRoundTrip, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CounterModel, AnEvenSpinCostsAFewTokensAndAHoldUpOneMore) {
  const auto tokensOf = [](const std::vector<uint64_t>& readings) {
    CounterRecorder recorder(kTolerance);
    std::string tokens;
    for (const uint64_t reading : readings) recorder.Answer(reading, tokens);
    return static_cast<size_t>(std::count(tokens.begin(), tokens.end(), ' ') + 1);
  };
  // 200 000 readings 40 to 46 units apart: the line finds the slope, then follows it.
  EXPECT_LT(tokensOf(Spin(0, 200'000, 40, 6, 0, 0)), 60u);
  // The same held up 20 times: a token or two each.
  EXPECT_LT(tokensOf(Spin(0, 200'000, 40, 6, 10'000, 500'000)), 60u + 2 * 20);
}

TEST(CounterModel, TokensThatAreNoneAreRefused) {
  for (const char* tokens : {"x", "12x", "1:", ":5", "1/", "/", "5  6", "1:2:3", "-1", "5 1: 2",
                             "2:5" /* a line needs a first reading */}) {
    CounterPlayer player;
    EXPECT_FALSE(player.Add(tokens)) << tokens;
  }
  CounterPlayer player;
  EXPECT_TRUE(player.Add("100 /50 3:7 4:"));
  const uint64_t expected[] = {100, 150};
  for (const uint64_t value : expected) {
    uint64_t answer = 0;
    bool writtenDown = false;
    ASSERT_TRUE(player.Answer(answer, writtenDown));
    EXPECT_EQ(answer, value);
    EXPECT_TRUE(writtenDown);
  }
}

}  // namespace
}  // namespace karn::testing

#pragma once
// Ratios that hold on a loaded machine. The program's work and a reference's run in turn on
// one pinned core, round after round (A B, B A, A B, ...), each round timing a batch of
// each; a figure is the median of the rounds' ratios, printed with their spread, so that
// what slows the machine down for a while slows both sides of a round alike.

#include <time.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Pins the calling thread to the first processor it may run on (taskset chooses which);
// answers that processor's number.
int PinToOneCore();

// Rounds and batch length: at least 5 rounds; `--rounds N` and `--batch-ms M` on the
// command line (or KARN_BENCH_ROUNDS, KARN_BENCH_BATCH_MS) change the defaults.
struct RoundSettings {
  int rounds = 11;
  double batchMs = 2.0;
};
RoundSettings ReadRoundSettings(int argc, char** argv);

struct PairedResult {
  double programNs = 0;    // median time of one unit of the program's work
  double referenceNs = 0;  // and of the reference's
  double ratio = 0;        // median over the rounds of program time / reference time
  double lowest = 0;       // the rounds' smallest and largest ratio
  double highest = 0;
  int rounds = 0;
};

inline double NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

// Keeps the compiler from moving memory accesses across this point or dropping them.
inline void TouchMemory() {
  asm volatile("" : : : "memory");
}

// Runs `work` `count` times; answers the nanoseconds it took.
template <typename Work>
double TimeBatch(Work& work, uint64_t count) {
  const double start = NowNs();
  for (uint64_t i = 0; i < count; ++i) {
    work();
    TouchMemory();
  }
  return NowNs() - start;
}

// How many runs of `work` last at least `batchMs`.
template <typename Work>
uint64_t BatchSize(Work& work, double batchMs) {
  uint64_t count = 1;
  while (TimeBatch(work, count) < batchMs * 1e6 && count < (uint64_t{1} << 40)) count *= 2;
  return count;
}

PairedResult Summarise(const std::vector<double>& programNs,
                       const std::vector<double>& referenceNs);

template <typename Program, typename Reference>
PairedResult ComparePaired(Program&& program, Reference&& reference,
                           const RoundSettings& settings) {
  const uint64_t programCount = BatchSize(program, settings.batchMs);
  const uint64_t referenceCount = BatchSize(reference, settings.batchMs);
  std::vector<double> programNs;
  std::vector<double> referenceNs;
  for (int round = 0; round < settings.rounds; ++round) {
    double p = 0;
    double r = 0;
    if (round % 2 == 0) {
      p = TimeBatch(program, programCount);
      r = TimeBatch(reference, referenceCount);
    } else {
      r = TimeBatch(reference, referenceCount);
      p = TimeBatch(program, programCount);
    }
    programNs.push_back(p / static_cast<double>(programCount));
    referenceNs.push_back(r / static_cast<double>(referenceCount));
  }
  return Summarise(programNs, referenceNs);
}

// One line of a table of figures: what Karn does, what it is set against, and the goal for
// their ratio (none when `goal` is 0).
struct Figure {
  std::string name;
  std::string reference;
  PairedResult result;
  double goal = 0;
};

// The table: each figure with its reference named, the times, the median ratio with the
// rounds' spread, and the goal check ("met" or "MISSED") beside it.
void PrintFigures(const std::string& title, const std::vector<Figure>& figures, int cpu,
                  const RoundSettings& settings);

}  // namespace bench

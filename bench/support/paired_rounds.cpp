/*
 * Supplies what surrounds a paired measurement: the core it runs on, its settings, the summary of
 * its rounds and the printed table. Settings come from the command line first, then from the
 * environment, and otherwise keep their defaults. Times are held in nanoseconds until printing,
 * and the program and reference times of one round share an index, which the ratios depend on.
 */
#include "bench/support/paired_rounds.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {
namespace {

// Needs at least one value. It sorts its own copy, so the caller's round order is kept. An even
// count averages the middle two: 1, 2, 3, 4 gives 2.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The value of `--name N` on the command line, else of the environment variable.
const char* Setting(int argc, char** argv, const char* option, const char* variable) {
  // Stopping one short of the end means an option given last, with no value after it, is passed
  // over and the environment decides.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], option) == 0) return argv[i + 1];
  }
  return std::getenv(variable);
}

// Times from a few nanoseconds to seconds, in the unit that suits them.
std::string Duration(double ns) {
  char text[32];
  if (ns < 1e3) {
    std::snprintf(text, sizeof text, "%.1f ns", ns);
  } else if (ns < 1e6) {
    std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
  }
  return text;
}

}  // namespace

// Takes the lowest-numbered core the process is already allowed, so a taskset choice is respected.
// Returns -1 when the affinity cannot be read or set.
int PinToOneCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
  }
  return -1;
}

RoundSettings ReadRoundSettings(int argc, char** argv) {
  RoundSettings settings;
  if (const char* rounds = Setting(argc, argv, "--rounds", "KARN_BENCH_ROUNDS")) {
    // Text that is not a number reads as 0 and so becomes the minimum of 5 rounds.
    settings.rounds = std::max(5, std::atoi(rounds));
  }
  if (const char* batch = Setting(argc, argv, "--batch-ms", "KARN_BENCH_BATCH_MS")) {
    settings.batchMs = std::max(0.1, std::atof(batch));
  }
  return settings;
}

PairedResult Summarise(const std::vector<double>& programNs,
                       const std::vector<double>& referenceNs) {
  std::vector<double> ratios;
  // Ratios are taken within each round before the median, so a slowdown that hits both sides of a
  // round largely cancels. Program times 100, 300, 120 against 100, 200, 150 give 1.0, 1.5, 0.8
  // and a median of 1.0, while dividing the median times would give 0.8. Both lists need the same
  // length and at least one round.
  for (size_t i = 0; i < programNs.size(); ++i) ratios.push_back(programNs[i] / referenceNs[i]);
  PairedResult result;
  result.programNs = Median(programNs);
  result.referenceNs = Median(referenceNs);
  result.ratio = Median(ratios);
  result.lowest = *std::min_element(ratios.begin(), ratios.end());
  result.highest = *std::max_element(ratios.begin(), ratios.end());
  result.rounds = static_cast<int>(ratios.size());
  return result;
}

void PrintFigures(const std::string& title, const std::vector<Figure>& figures, int cpu,
                  const RoundSettings& settings) {
  std::printf("\n%s\n", title.c_str());
  std::printf(
      "(program and reference in turn on CPU %d, %d rounds of batches of %.1f ms or more; "
      "ratio = Karn / reference, the median of the rounds, their lowest-highest beside it)\n",
      cpu, settings.rounds, settings.batchMs);
  std::printf("| %-44s | %10s | %-48s | %10s | %5s | %-11s | %-13s |\n", "figure", "Karn",
              "reference", "ref", "ratio", "spread", "goal");
  std::printf("|%s|%s|%s|%s|%s|%s|%s|\n", std::string(46, '-').c_str(),
              std::string(12, '-').c_str(), std::string(50, '-').c_str(),
              std::string(12, '-').c_str(), std::string(7, '-').c_str(),
              std::string(13, '-').c_str(), std::string(15, '-').c_str());
  for (const Figure& figure : figures) {
    const PairedResult& r = figure.result;
    char spread[32];
    std::snprintf(spread, sizeof spread, "%.2f-%.2f", r.lowest, r.highest);
    char goal[32] = "";
    // A goal of 0 means none is set and leaves the column empty. The test uses the unrounded
    // ratio, so 1.004 against a goal of 1 prints as 1.00 and still counts as missed.
    if (figure.goal > 0) {
      std::snprintf(goal, sizeof goal, "<=%.2f %s", figure.goal,
                    r.ratio <= figure.goal ? "met" : "MISSED");
    }
    std::printf("| %-44s | %10s | %-48s | %10s | %5.2f | %-11s | %-13s |\n", figure.name.c_str(),
                Duration(r.programNs).c_str(), figure.reference.c_str(),
                Duration(r.referenceNs).c_str(), r.ratio, spread, goal);
  }
  std::fflush(stdout);
}

}  // namespace bench

// How long the timing library's start-up takes (the clock calibration every program that
// uses it runs before its first frame): prints the median of five runs in milliseconds.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "lib/timing/cpu_speed.h"

int main() {
  std::vector<double> runs;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    karn::InitTimingLibrary();
    runs.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(runs.begin(), runs.end());
  std::printf("calibration_ms %.1f\n", runs[runs.size() / 2]);
  return 0;
}

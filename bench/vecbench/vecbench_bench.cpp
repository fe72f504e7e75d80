// The vecbench kernels beside their own instruction sequences run as bare loops (the kernel's
// time over its sequence's shows what the call and the kernel's place in memory cost) and
// beside SSE2, AVX2 and compiler-vectorised references, ns per call and the ratio of each to
// the AVX2 loop; then the vecbench stopwatch against
// CLOCK_MONOTONIC, the start-up clock measurement, and the time-stamp counter's rate
// against CLOCK_MONOTONIC_RAW.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "apps/vecbench/dot_product.h"
#include "bench/vecbench/kernel_sequences.h"
#include "bench/vecbench/reference_kernels.h"
#include "lib/timing/cpu_speed.h"
#include "lib/timing/speed_measurement.h"
#include "lib/timing/stopwatch.h"
#include "platform/x86/processor.h"

namespace karn {
extern const bool IsConsoleProgram = true;
}

namespace {

using karn::DotProductKernel;

uint16_t vectorA[karn::kVectorLength];
uint16_t vectorB[karn::kVectorLength];

struct NamedKernel {
  const char* name;
  DotProductKernel kernel;
  bool needsAvx2;
};

const NamedKernel kKernels[] = {
    {"DotProductPortable", karn::DotProductPortable, false},
    {"DotProductX86", karn::DotProductX86, false},
    {"DotProductMmx", karn::DotProductMmx, false},
    {"Sse2Pmaddwd", karn::bench::DotProductSse2, false},
    {"Avx2Pmaddwd", karn::bench::DotProductAvx2, true},
    {"AutoVectorisedO3Avx2", karn::bench::DotProductAutoVectorised, true},
};

uint64_t Nanoseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

void CallKernel(benchmark::State& state, DotProductKernel kernel) {
  DotProductKernel volatile call = kernel;
  for (auto _ : state) {
    benchmark::DoNotOptimize(call(vectorA, vectorB));
  }
}

// The sequence is inlined into the loop: no call, no pointer.
template <uint32_t (*Sequence)(const uint16_t*, const uint16_t*)>
void RunSequence(benchmark::State& state) {
  for (auto _ : state) {
    const uint16_t* a = vectorA;
    const uint16_t* b = vectorB;
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(Sequence(a, b));
  }
}

struct NamedSequence {
  const char* kernel;
  void (*run)(benchmark::State&);
  uint32_t (*once)(const uint16_t*, const uint16_t*);
};

const NamedSequence kSequences[] = {
    {"DotProductPortable", RunSequence<karn::bench::PortableSequence>,
     [](const uint16_t* a, const uint16_t* b) { return karn::bench::PortableSequence(a, b); }},
    {"DotProductX86", RunSequence<karn::bench::X86Sequence>,
     [](const uint16_t* a, const uint16_t* b) { return karn::bench::X86Sequence(a, b); }},
    {"DotProductMmx", RunSequence<karn::bench::MmxSequence>,
     [](const uint16_t* a, const uint16_t* b) { return karn::bench::MmxSequence(a, b); }},
};

// One iteration: the vecbench loop (100000 calls) under the stopwatch and CLOCK_MONOTONIC.
void StopwatchAgainstMonotonic(benchmark::State& state, DotProductKernel kernel) {
  DotProductKernel volatile call = kernel;
  double errorSum = 0;
  double worst = 0;
  double stopwatchSum = 0;
  double monotonicSum = 0;
  for (auto _ : state) {
    uint64_t t0 = Nanoseconds(CLOCK_MONOTONIC);
    karn::StopwatchStart();
    for (int i = 0; i < 100000; ++i) call(vectorA, vectorB);
    karn::StopwatchStop();
    uint64_t t1 = Nanoseconds(CLOCK_MONOTONIC);
    double stopwatchUs = karn::StopwatchMicroseconds();
    double monotonicUs = static_cast<double>(t1 - t0) / 1000.0;
    double error = (stopwatchUs - monotonicUs) / monotonicUs;
    errorSum += error;
    worst = std::max(worst, std::fabs(error));
    stopwatchSum += stopwatchUs;
    monotonicSum += monotonicUs;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["stopwatch_us"] = stopwatchSum / n;
  state.counters["monotonic_us"] = monotonicSum / n;
  state.counters["mean_rel_error"] = errorSum / n;
  state.counters["max_abs_rel_error"] = worst;
}

// Keeps the ns per call of each run for the table of ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(bool colour) : ConsoleReporter(colour ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the benchmark.
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        nsPerCall[name] = run.GetAdjustedRealTime();
        medianSeen.insert(name);
      } else if (run.run_type == Run::RT_Iteration && medianSeen.count(name) == 0) {
        nsPerCall[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nsPerCall;
  std::set<std::string> medianSeen;
};

const double* Find(const RatioReporter& reporter, const std::string& name) {
  auto it = reporter.nsPerCall.find(name);
  return it == reporter.nsPerCall.end() ? nullptr : &it->second;
}

void PrintRatios(const RatioReporter& reporter) {
  const double* avx2 = Find(reporter, "Kernel/Avx2Pmaddwd");
  std::printf("\n%-24s %12s %14s %18s %14s\n", "kernel", "ns per call", "own sequence ns",
              "kernel / sequence", "ratio to AVX2");
  for (const NamedKernel& k : kKernels) {
    const double* ns = Find(reporter, std::string("Kernel/") + k.name);
    if (ns == nullptr) continue;
    const double* sequence = Find(reporter, std::string("Sequence/") + k.name);
    std::printf("%-24s %12.2f", k.name, *ns);
    if (sequence != nullptr) {
      std::printf(" %14.2f %18.3f", *sequence, *ns / *sequence);
    } else {
      std::printf(" %14s %18s", "-", "-");
    }
    if (avx2 != nullptr) {
      std::printf(" %14.2f\n", *ns / *avx2);
    } else {
      std::printf(" %14s\n", "-");
    }
  }
}

void PrintStartUpMeasurement() {
  constexpr int kRuns = 10;
  std::vector<double> ms;
  std::vector<uint32_t> passes;
  for (int i = 0; i < kRuns; ++i) {
    uint32_t before = karn::TscPassCount;
    uint64_t t0 = Nanoseconds(CLOCK_MONOTONIC);
    karn::InitTimingLibrary();
    uint64_t t1 = Nanoseconds(CLOCK_MONOTONIC);
    ms.push_back(static_cast<double>(t1 - t0) / 1e6);
    passes.push_back(karn::TscPassCount - before);
  }
  std::sort(ms.begin(), ms.end());
  std::sort(passes.begin(), passes.end());
  std::printf(
      "\nstart-up measurement (InitTimingLibrary, %d runs): %.1f / %.1f / %.1f ms "
      "(min / median / max), passes %u / %u / %u\n",
      kRuns, ms.front(), ms[kRuns / 2], ms.back(), passes.front(), passes[kRuns / 2],
      passes.back());
  std::printf("CpuClockHz %lld, TscUsable %s\n", static_cast<long long>(karn::CpuClockHz),
              karn::TscUsable ? "true" : "false");
}

void PrintTscAgainstMonotonicRaw() {
  x86::HostProcessor cpu;
  uint64_t t0 = Nanoseconds(CLOCK_MONOTONIC_RAW);
  uint64_t c0 = cpu.ReadTimeStampCounter();
  uint64_t t1 = t0;
  while (t1 - t0 < 1'000'000'000u) t1 = Nanoseconds(CLOCK_MONOTONIC_RAW);
  uint64_t c1 = cpu.ReadTimeStampCounter();
  std::printf("time-stamp counter against CLOCK_MONOTONIC_RAW over %.3f s: %.3f MHz\n",
              static_cast<double>(t1 - t0) / 1e9,
              static_cast<double>(c1 - c0) * 1e3 / static_cast<double>(t1 - t0));
}

}  // namespace

int main(int argc, char** argv) {
  for (uint32_t i = 1; i <= karn::kVectorLength; ++i) {
    vectorA[i - 1] = static_cast<uint16_t>(i);
    vectorB[karn::kVectorLength - i] = static_cast<uint16_t>(i);
  }
  bool avx2 = __builtin_cpu_supports("avx2");
  for (const NamedKernel& k : kKernels) {
    if (k.needsAvx2 && !avx2) continue;
    uint32_t sum = k.kernel(vectorA, vectorB);
    if (sum != 1353400) std::fprintf(stderr, "%s answers %u, not 1353400\n", k.name, sum);
    benchmark::RegisterBenchmark((std::string("Kernel/") + k.name).c_str(), CallKernel, k.kernel);
  }
  for (const NamedSequence& s : kSequences) {
    uint32_t sum = s.once(vectorA, vectorB);
    if (sum != 1353400) std::fprintf(stderr, "%s's sequence answers %u\n", s.kernel, sum);
    benchmark::RegisterBenchmark((std::string("Sequence/") + s.kernel).c_str(), s.run);
  }

  PrintStartUpMeasurement();  // also leaves the stopwatch calibrated for the runs below
  for (int i = 0; i < 3; ++i) {
    benchmark::RegisterBenchmark((std::string("Stopwatch/") + kKernels[i].name).c_str(),
                                 StopwatchAgainstMonotonic, kKernels[i].kernel)
        ->Iterations(50)
        ->Unit(benchmark::kMillisecond);
  }

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(isatty(STDOUT_FILENO) != 0);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  PrintTscAgainstMonotonicRaw();
  benchmark::Shutdown();
  return 0;
}

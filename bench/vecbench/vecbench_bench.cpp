// The vecbench kernels in paired rounds on one pinned core (bench/support/paired_rounds):
// each beside its own instruction sequence run as a bare loop (the kernel's time over its
// sequence's shows what the call and the kernel's place in memory cost) and beside the AVX2
// loop, the practical limit (SSE2 and compiler-vectorised references printed too); then the
// vecbench stopwatch against CLOCK_MONOTONIC, the start-up clock measurement, and the
// time-stamp counter's rate against CLOCK_MONOTONIC_RAW.
//
//   vecbench_bench [--rounds N] [--batch-ms M]        run it under taskset
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "apps/vecbench/dot_product.h"
#include "bench/support/paired_rounds.h"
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

// One call of a kernel through a pointer the compiler cannot see through.
struct KernelCall {
  DotProductKernel volatile kernel;
  void operator()() {
    const uint32_t sum = kernel(vectorA, vectorB);
    asm volatile("" : : "r"(sum));
  }
};

// The sequence inlined into the loop: no call, no pointer.
template <uint32_t (*Sequence)(const uint16_t*, const uint16_t*)>
void RunSequence() {
  const uint16_t* a = vectorA;
  const uint16_t* b = vectorB;
  asm volatile("" : "+r"(a), "+r"(b));
  const uint32_t sum = Sequence(a, b);
  asm volatile("" : : "r"(sum));
}

struct NamedSequence {
  const char* kernel;
  void (*run)();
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

// The vecbench loop (100000 calls) under the stopwatch and CLOCK_MONOTONIC, 50 times: the
// stopwatch's mean and largest relative error.
void PrintStopwatchAgainstMonotonic(const NamedKernel& k) {
  DotProductKernel volatile call = k.kernel;
  double errorSum = 0;
  double worst = 0;
  constexpr int kRuns = 50;
  for (int run = 0; run < kRuns; ++run) {
    uint64_t t0 = Nanoseconds(CLOCK_MONOTONIC);
    karn::StopwatchStart();
    for (int i = 0; i < 100000; ++i) call(vectorA, vectorB);
    karn::StopwatchStop();
    uint64_t t1 = Nanoseconds(CLOCK_MONOTONIC);
    double monotonicUs = static_cast<double>(t1 - t0) / 1000.0;
    double error = (karn::StopwatchMicroseconds() - monotonicUs) / monotonicUs;
    errorSum += error;
    worst = std::max(worst, std::fabs(error));
  }
  std::printf(
      "stopwatch against CLOCK_MONOTONIC, %s loop, %d runs: mean error %+.4f %%, "
      "largest %.4f %%\n",
      k.name, kRuns, 100 * errorSum / kRuns, 100 * worst);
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
  const int cpu = bench::PinToOneCore();
  const bench::RoundSettings settings = bench::ReadRoundSettings(argc, argv);
  const bool avx2 = __builtin_cpu_supports("avx2");
  int status = 0;
  for (const NamedKernel& k : kKernels) {
    if (k.needsAvx2 && !avx2) continue;
    const uint32_t sum = k.kernel(vectorA, vectorB);
    if (sum != 1353400) {
      std::fprintf(stderr, "%s answers %u, not 1353400\n", k.name, sum);
      status = 1;
    }
  }
  for (const NamedSequence& q : kSequences) {
    const uint32_t sum = q.once(vectorA, vectorB);
    if (sum != 1353400) {
      std::fprintf(stderr, "%s's sequence answers %u\n", q.kernel, sum);
      status = 1;
    }
  }

  std::vector<bench::Figure> figures;
  for (const NamedSequence& q : kSequences) {
    const NamedKernel* kernel = nullptr;
    for (const NamedKernel& k : kKernels) {
      if (std::string(k.name) == q.kernel) kernel = &k;
    }
    figures.push_back(
        bench::Figure{q.kernel, "its own instruction sequence, inlined",
                      bench::ComparePaired(KernelCall{kernel->kernel}, q.run, settings), 0});
  }
  if (avx2) {
    for (const NamedKernel& k : kKernels) {
      if (std::string(k.name) == "Avx2Pmaddwd") continue;
      figures.push_back(
          bench::Figure{k.name, "Avx2Pmaddwd (VPMADDWD, 256 bits)",
                        bench::ComparePaired(KernelCall{k.kernel},
                                             KernelCall{karn::bench::DotProductAvx2}, settings),
                        0});
    }
  }
  bench::PrintFigures("vecbench's dot products, 200 elements a call", figures, cpu, settings);
  PrintStartUpMeasurement();  // also leaves the stopwatch calibrated for the runs below
  for (int i = 0; i < 3; ++i) PrintStopwatchAgainstMonotonic(kKernels[i]);
  PrintTscAgainstMonotonicRaw();
  return status;
}

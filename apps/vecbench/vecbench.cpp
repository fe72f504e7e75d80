#include "apps/vecbench/vecbench.h"

#include "lib/runtime/exit_chain.h"
#include "lib/runtime/text_output.h"
#include "lib/timing/cpu_identification.h"
#include "lib/timing/stopwatch.h"

namespace karn {

uint16_t VectorA[kVectorLength];
uint16_t VectorB[kVectorLength];

namespace {

constexpr long double kMicrosecondsPerSecond = 1000000.0L;

struct TimedKernel {
  const char* label;
  DotProductKernel kernel;
};

constexpr TimedKernel kKernels[] = {
    {"Simple  =", DotProductPortable},
    {"Asm x86 =", DotProductX86},
    {"Asm MMX =", DotProductMmx},
};

}  // namespace

void FillVectors() {
  for (uint32_t i = 1; i <= kVectorLength; ++i) {
    VectorA[i - 1] = static_cast<uint16_t>(i);
    VectorB[kVectorLength - i] = static_cast<uint16_t>(i);
  }
}

void RunVecbench() {
  if (!HasMmx()) {
    WriteLine("MMX(tm) technology not detected");
    Halt(kExitNormal);
  }
  WriteLine("Please wait...");
  FillVectors();
  for (const TimedKernel& timed : kKernels) {
    StopwatchStart();
    for (uint32_t i = 0; i < kRepetitions; ++i) timed.kernel(VectorA, VectorB);
    StopwatchStop();
    long double seconds =
        static_cast<long double>(StopwatchMicroseconds()) / kMicrosecondsPerSecond;
    WriteLine(timed.label, Fixed{seconds, 5, 2}, " sec.");
  }
  WriteLine(Unsigned{DotProductPortable(VectorA, VectorB)});
  WriteLine(Unsigned{DotProductX86(VectorA, VectorB)});
  WriteLine(Unsigned{DotProductMmx(VectorA, VectorB)});
}

}  // namespace karn

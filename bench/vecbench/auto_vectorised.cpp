// Built at -O3 for AVX2 (see CMakeLists.txt): the portable loop as the compiler vectorises it.

#include "apps/vecbench/dot_product.h"
#include "bench/vecbench/reference_kernels.h"

namespace karn::bench {

__attribute__((noinline)) uint32_t DotProductAutoVectorised(const uint16_t* a, const uint16_t* b) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < kVectorLength; ++i) {
    sum += static_cast<uint32_t>(a[i]) * static_cast<uint32_t>(b[i]);
  }
  return sum;
}

}  // namespace karn::bench

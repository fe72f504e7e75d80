// Built without vectorisation (see CMakeLists.txt): the point is the plain compiled loop.
// Aligned to a cache line like the other kernels (see dot_product.h).

#include "apps/vecbench/dot_product.h"

namespace karn {

__attribute__((noinline, aligned(kKernelAlignment))) uint32_t DotProductPortable(
    const uint16_t* a, const uint16_t* b) {
  uint32_t sum = 0;
  for (uint32_t i = 0; i < kVectorLength; ++i) {
    sum += static_cast<uint32_t>(a[i]) * static_cast<uint32_t>(b[i]);
  }
  return sum;
}

}  // namespace karn

/*
 * Computes the dot product with packed multiply-add: each step multiplies neighbouring 16-bit
 * elements, adds the products in pairs into 32-bit lanes, and HorizontalSum folds the lanes at the
 * end. The multiply is signed, so the answer matches the portable loop only while elements stay
 * below 32768.
 */
#include "bench/vecbench/reference_kernels.h"

#include <immintrin.h>

#include "apps/vecbench/dot_product.h"

namespace karn::bench {
namespace {

__attribute__((target("sse2"))) uint32_t HorizontalSum(__m128i v) {
  // 0x4E swaps the 64-bit halves and 0xB1 the neighbours, so lanes 1, 2, 3, 4 become 4, 6, 4, 6
  // and then 10 throughout.
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}

}  // namespace

__attribute__((noinline)) uint32_t DotProductSse2(const uint16_t* a, const uint16_t* b) {
  __m128i sum = _mm_setzero_si128();
  // The length must be a multiple of 8, or the last load reads past the arrays.
  for (uint32_t i = 0; i < kVectorLength; i += 8) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    sum = _mm_add_epi32(sum, _mm_madd_epi16(x, y));
  }
  return HorizontalSum(sum);
}

__attribute__((noinline, target("avx2"))) uint32_t DotProductAvx2(const uint16_t* a,
                                                                  const uint16_t* b) {
  __m256i sum = _mm256_setzero_si256();
  uint32_t i = 0;
  for (; i + 16 <= kVectorLength; i += 16) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
    __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(x, y));
  }
  __m128i half = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  // Takes the eight elements left when the length is no multiple of 16: 200 is 12 steps of 16 and
  // one of 8.
  for (; i < kVectorLength; i += 8) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    half = _mm_add_epi32(half, _mm_madd_epi16(x, y));
  }
  return HorizontalSum(half);
}

}  // namespace karn::bench

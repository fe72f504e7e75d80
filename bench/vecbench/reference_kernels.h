#pragma once
// Reference dot products beside the vecbench kernels: the practical limits on an x86-64
// processor of today.

#include <cstdint>

namespace karn::bench {

// PMADDWD on 128-bit registers, eight elements per step.
uint32_t DotProductSse2(const uint16_t* a, const uint16_t* b);
// VPMADDWD on 256-bit registers, sixteen elements per step (needs AVX2).
uint32_t DotProductAvx2(const uint16_t* a, const uint16_t* b);
// The portable loop as the compiler vectorises it at -O3 for AVX2 (needs AVX2).
uint32_t DotProductAutoVectorised(const uint16_t* a, const uint16_t* b);

}  // namespace karn::bench

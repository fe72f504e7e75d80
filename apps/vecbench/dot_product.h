#pragma once
// The three dot-product kernels: two vectors of 200 16-bit elements in, the 32-bit sum
// (wrapping) out. None keeps state.

#include <cstdint>

namespace karn {

constexpr uint32_t kVectorLength = 200;

// Every kernel starts on a 64-byte boundary, so that its loop lies where it does in every
// program that links it: a loop that crosses a cache line can take twice as long.
constexpr int kKernelAlignment = 64;

using DotProductKernel = uint32_t (*)(const uint16_t* a, const uint16_t* b);

// A compiled scalar loop: elements zero-extended and multiplied as 32-bit integers.
uint32_t DotProductPortable(const uint16_t* a, const uint16_t* b);
// A loop of 16-bit MUL, the product formed from DX:AX.
uint32_t DotProductX86(const uint16_t* a, const uint16_t* b);
// A loop of MMX PMADDWD, four elements per step, EMMS at the end. Multiplies as signed:
// the same sum as the others for elements below 32768.
uint32_t DotProductMmx(const uint16_t* a, const uint16_t* b);

}  // namespace karn

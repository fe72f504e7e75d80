#pragma once
// The MMX benchmark: times the three dot-product kernels under the stopwatch and prints
// the times and the results.

#include <cstdint>

#include "apps/vecbench/dot_product.h"

namespace karn {

// Elements 1 to 200 at indexes 0 to 199.
extern uint16_t VectorA[kVectorLength];
extern uint16_t VectorB[kVectorLength];

constexpr uint32_t kRepetitions = 100000;

// VectorA = 1, 2, ..., 200 and VectorB = 200, 199, ..., 1.
void FillVectors();

// The program's main body. Without MMX it prints one line and halts with exit code 0.
void RunVecbench();

}  // namespace karn

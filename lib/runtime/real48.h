#pragma once
// The 6-byte real: the upper six bytes of an IEEE double (sign, 11-bit exponent, top 36
// bits of the fraction).

#include <cstdint>

namespace karn {

struct Real48 {
  uint8_t bytes[6] = {};
};

// Stores a double by dropping its 16 low fraction bits (toward zero).
Real48 ToReal48(double value);

// The double a 6-byte real stands for.
double ToDouble(Real48 value);

// A double rounded through the 6-byte real: its 16 low fraction bits cleared.
double CutToReal48(double value);

}  // namespace karn

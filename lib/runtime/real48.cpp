/*
 * Shifts a double's upper six bytes in and out, lowest kept byte first, so the stored layout does
 * not depend on the machine's byte order.
 */
#include "lib/runtime/real48.h"

#include <bit>
#include <cstring>

namespace karn {

Real48 ToReal48(double value) {
  uint64_t bits = std::bit_cast<uint64_t>(value);
  Real48 real;
  // Byte 0 takes bits 16-23; byte 5 takes bits 56-63, sign included.
  for (int i = 0; i < 6; ++i) real.bytes[i] = static_cast<uint8_t>(bits >> (16 + 8 * i));
  return real;
}

double ToDouble(Real48 value) {
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(value.bytes[i]) << (16 + 8 * i);
  return std::bit_cast<double>(bits);
}

double CutToReal48(double value) {
  return ToDouble(ToReal48(value));
}

}  // namespace karn

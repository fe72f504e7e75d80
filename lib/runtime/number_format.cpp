#include "lib/runtime/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace karn {

std::string PadToWidth(std::string_view text, int32_t width) {
  std::string out;
  int64_t magnitude = width < 0 ? -static_cast<int64_t>(width) : width;
  int64_t blanks = magnitude - static_cast<int64_t>(text.size());
  if (blanks <= 0) return std::string(text);
  if (width > 0) out.append(static_cast<size_t>(blanks), ' ');
  out += text;
  if (width < 0) out.append(static_cast<size_t>(blanks), ' ');
  return out;
}

std::string FormatUnsigned(uint32_t value, int32_t width) {
  char digits[16];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::string text;
  while (n > 0) text += digits[--n];
  return PadToWidth(text, width);
}

std::string FormatSigned(int32_t value, int32_t width) {
  if (value >= 0) return FormatUnsigned(static_cast<uint32_t>(value), width);
  std::string text = "-" + FormatUnsigned(0u - static_cast<uint32_t>(value));
  return PadToWidth(text, width);
}

namespace {

enum class Kind { Finite, PlusInfinity, MinusInfinity, NotANumber };

// Classifies by the bits of the extended format: a signalling NaN put through an x87
// comparison would raise the invalid-operation exception, which the run-time traps.
Kind Classify(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof bytes);
  uint64_t significand = 0;
  std::memcpy(&significand, bytes, sizeof significand);
  unsigned exponent = (bytes[9] & 0x7Fu) << 8 | bytes[8];
  if (exponent != 0x7FFF) return Kind::Finite;
  if ((significand << 1) != 0) return Kind::NotANumber;
  return (bytes[9] & 0x80u) != 0 ? Kind::MinusInfinity : Kind::PlusInfinity;
}

// Magnitudes this large take the exponential form; the programs never reach it.
constexpr long double kExponentialLimit = 1e36L;

std::string FormatExponential(long double value, int32_t width, int32_t decimals) {
  char text[64];
  int precision = decimals < 0 ? 10 : decimals;
  std::snprintf(text, sizeof text, "%.*LE", precision, value);
  return PadToWidth(text, width);
}

// Non-negative integers of any size, least significant 32-bit word first.
using Natural = std::vector<uint32_t>;

void MultiplyAdd(Natural& n, uint32_t factor, uint32_t addend) {
  uint64_t carry = addend;
  for (uint32_t& word : n) {
    uint64_t product = static_cast<uint64_t>(word) * factor + carry;
    word = static_cast<uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) n.push_back(static_cast<uint32_t>(carry));
}

void AddPowerOfTwo(Natural& n, uint32_t exponent) {
  size_t index = exponent / 32;
  if (n.size() <= index) n.resize(index + 1, 0);
  uint64_t carry = uint64_t{1} << (exponent % 32);
  for (size_t i = index; carry != 0; ++i) {
    if (i == n.size()) n.push_back(0);
    uint64_t sum = n[i] + carry;
    n[i] = static_cast<uint32_t>(sum);
    carry = sum >> 32;
  }
}

void ShiftLeft(Natural& n, uint32_t bits) {
  n.insert(n.begin(), bits / 32, 0);
  if (bits % 32 != 0) {
    uint32_t carry = 0;
    for (uint32_t& word : n) {
      uint32_t next = word >> (32 - bits % 32);
      word = word << (bits % 32) | carry;
      carry = next;
    }
    if (carry != 0) n.push_back(carry);
  }
}

void ShiftRight(Natural& n, uint32_t bits) {
  size_t words = bits / 32;
  if (words >= n.size()) {
    n.clear();
    return;
  }
  n.erase(n.begin(), n.begin() + static_cast<std::ptrdiff_t>(words));
  if (bits % 32 != 0) {
    for (size_t i = 0; i < n.size(); ++i) {
      uint32_t high = i + 1 < n.size() ? n[i + 1] << (32 - bits % 32) : 0;
      n[i] = n[i] >> (bits % 32) | high;
    }
  }
  while (!n.empty() && n.back() == 0) n.pop_back();
}

uint32_t DivideBySmall(Natural& n, uint32_t divisor) {
  uint64_t remainder = 0;
  for (size_t i = n.size(); i-- > 0;) {
    uint64_t current = remainder << 32 | n[i];
    n[i] = static_cast<uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  while (!n.empty() && n.back() == 0) n.pop_back();
  return static_cast<uint32_t>(remainder);
}

// Decimals beyond this many are written as zeros; the programs use two.
constexpr int32_t kMostExactDecimals = 255;

}  // namespace

std::string FormatFixed(long double value, int32_t width, int32_t decimals) {
  switch (Classify(value)) {
    case Kind::NotANumber:
      return " nan";
    case Kind::PlusInfinity:
      return "+inf";
    case Kind::MinusInfinity:
      return "-inf";
    case Kind::Finite:
      break;
  }
  if (decimals < 0 || std::fabs(value) >= kExponentialLimit) {
    return FormatExponential(value, width, decimals);
  }

  bool negative = std::signbit(value) && value != 0;
  // The working value |value| + half a unit of the last decimal, computed exactly, so that
  // a half rounds away from zero whatever its binary form. Its digits up to the last
  // decimal, taken digit by digit from the truncated integer part with the fraction
  // multiplied by 10 each time, are floor(|value| * 10^d + 1/2).
  int32_t exactDecimals = decimals < kMostExactDecimals ? decimals : kMostExactDecimals;
  int exponent = 0;
  long double significand = std::frexp(std::fabs(value), &exponent);   // in [0.5, 1)
  auto mantissa = static_cast<uint64_t>(std::ldexp(significand, 64));  // exact: 64 bits
  exponent -= 64;                                                      // |value| = m * 2^e
  Natural digits{static_cast<uint32_t>(mantissa), static_cast<uint32_t>(mantissa >> 32)};
  for (int32_t i = 0; i < exactDecimals; ++i) MultiplyAdd(digits, 10, 0);
  if (exponent >= 0) {
    ShiftLeft(digits, static_cast<uint32_t>(exponent));
  } else {
    // floor((m * 10^d * 2 + 2^-e) / 2^(1-e))
    ShiftLeft(digits, 1);
    AddPowerOfTwo(digits, static_cast<uint32_t>(-exponent));
    ShiftRight(digits, static_cast<uint32_t>(1 - exponent));
  }

  std::string reversed;
  while (!digits.empty()) reversed += static_cast<char>('0' + DivideBySmall(digits, 10));
  while (static_cast<int32_t>(reversed.size()) <= exactDecimals) reversed += '0';

  std::string text = negative ? "-" : "";
  text.append(reversed.rbegin(), reversed.rend() - exactDecimals);
  if (decimals > 0) {
    text += '.';
    text.append(reversed.rend() - exactDecimals, reversed.rend());
    text.append(static_cast<size_t>(decimals - exactDecimals), '0');
  }
  return PadToWidth(text, width);
}

}  // namespace karn

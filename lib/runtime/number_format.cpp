#include "lib/runtime/number_format.h"

#include <cmath>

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

// Magnitudes this large take the exponential form; the programs never reach it.
constexpr long double kExponentialLimit = 1e36L;

std::string FormatExponential(long double value, int32_t width, int32_t decimals) {
  char text[64];
  int precision = decimals < 0 ? 10 : decimals;
  std::snprintf(text, sizeof text, "%.*LE", precision, value);
  return PadToWidth(text, width);
}

}  // namespace

std::string FormatFixed(long double value, int32_t width, int32_t decimals) {
  if (std::isnan(value)) return " nan";
  if (std::isinf(value)) return std::signbit(value) ? "-inf" : "+inf";
  if (decimals < 0 || std::fabs(value) >= kExponentialLimit) {
    return FormatExponential(value, width, decimals);
  }

  bool negative = std::signbit(value) && value != 0;
  // Half a unit of the last decimal, each the nearest extended value to its decimal constant.
  static constexpr long double kHalfUnits[] = {
      0.5L,     0.05L,     0.005L,     0.0005L,     0.00005L,     0.000005L,
      5e-7L,    5e-8L,     5e-9L,      5e-10L,      5e-11L,       5e-12L,
      5e-13L,   5e-14L,    5e-15L,     5e-16L,      5e-17L,       5e-18L,      5e-19L};
  constexpr int32_t kMostDecimals = sizeof kHalfUnits / sizeof kHalfUnits[0] - 1;
  long double half = kHalfUnits[decimals < kMostDecimals ? decimals : kMostDecimals];
  long double working = std::fabs(value) + half;

  // Integer digits: the truncated integer part, written out digit by digit.
  long double integerPart = std::floor(working);
  long double fraction = working - integerPart;
  std::string integerDigits;
  do {
    long double tenth = std::floor(integerPart / 10);
    int digit = static_cast<int>(integerPart - tenth * 10);
    integerDigits.insert(integerDigits.begin(), static_cast<char>('0' + digit));
    integerPart = tenth;
  } while (integerPart >= 1);

  std::string text = negative ? "-" : "";
  text += integerDigits;
  if (decimals > 0) {
    text += '.';
    for (int32_t i = 0; i < decimals; ++i) {
      fraction *= 10;
      int digit = static_cast<int>(fraction);
      if (digit > 9) digit = 9;
      text += static_cast<char>('0' + digit);
      fraction -= digit;
    }
  }
  return PadToWidth(text, width);
}

}  // namespace karn

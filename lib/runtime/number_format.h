#pragma once
// Text forms of strings and numbers as the run-time's text output writes them.

#include <cstdint>
#include <string>
#include <string_view>

namespace karn {

// Pads `text` to `width`: blanks before it for a positive width, after it for a negative one.
std::string PadToWidth(std::string_view text, int32_t width);

std::string FormatUnsigned(uint32_t value, int32_t width = 0);
std::string FormatSigned(int32_t value, int32_t width = 0);

// Fixed form with `decimals` digits after the point: half a unit of the last decimal is
// added with the value's sign, then each digit is the truncated integer part of the working
// value, whose fraction is then multiplied by 10. Infinities print "+inf" or "-inf" and a NaN
// " nan", without padding.
std::string FormatFixed(long double value, int32_t width, int32_t decimals);

}  // namespace karn

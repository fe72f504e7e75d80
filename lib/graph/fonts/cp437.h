#pragma once
// Code page 437 as Unicode: for each code the code points whose glyph shows it, the usual one
// first. Codes 1 to 31 and 127 are the graphic characters the PC shows for them.

#include <cstdint>
#include <vector>

namespace karn::fonts {

// Empty for code 0, which shows nothing.
const std::vector<uint32_t>& UnicodeForCp437(int code);

}  // namespace karn::fonts

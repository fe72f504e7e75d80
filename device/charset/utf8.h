#pragma once
// UTF-8 characters read one at a time.

#include <cstddef>
#include <string_view>

namespace device {

// The character at the start of `text`: its code point in `code` and its length in bytes; 0
// when the text does not start with a whole, well-formed character (a stray continuation
// byte, an overlong form, a surrogate, past U+10FFFF, cut short).
size_t DecodeUtf8(std::string_view text, char32_t& code);

}  // namespace device

#pragma once
// The words of a recording's data, separated by blanks.

#include <charconv>
#include <cstdint>
#include <string_view>

namespace device {

// Takes the next word of `text` (up to a blank, or the end) and the blank after it. Two
// blanks in a row make an empty word.
inline std::string_view TakeWord(std::string_view& text) {
  const size_t blank = text.find(' ');
  const std::string_view word = text.substr(0, blank);
  text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
  return word;
}

// Whether the word is an unsigned decimal number (no sign, no blank), and its value.
inline bool ReadNumber(std::string_view word, uint64_t& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return !word.empty() && error == std::errc() && end == word.data() + word.size();
}

}  // namespace device

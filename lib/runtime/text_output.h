#pragma once
// Text output statements on the standard output channel. Each Write or WriteLine is one
// statement: its items are formatted, transferred through the channel's write callback in
// one piece, and the I/O check follows. Line ends are CR LF. Items: strings and characters
// (char), plain integers of up to 32 bits (in decimal), Padded strings, Unsigned and Signed
// decimals and Fixed reals, each with a field width (positive pads before, negative after).
// Any other item (a bool, a real without its field, a 64-bit integer) does not compile.
//
//   WriteLine("Simple  =", Fixed{seconds, 5, 2}, " sec.");

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "lib/runtime/io_check.h"
#include "lib/runtime/number_format.h"
#include "lib/runtime/run_error.h"
#include "lib/runtime/text_channel.h"

namespace karn {

struct Padded {
  std::string_view text;
  int32_t width;
};
struct Unsigned {
  uint32_t value;
  int32_t width = 0;
};
struct Signed {
  int32_t value;
  int32_t width = 0;
};
struct Fixed {
  long double value;
  int32_t width;
  int32_t decimals;
};

inline void AppendItem(std::string& out, std::string_view text) {
  out += text;
}
// Only a char is a character: an integer, a bool or an enumeration does not become one.
template <std::same_as<char> Character>
void AppendItem(std::string& out, Character c) {
  out += c;
}
// A plain integer prints as Signed or Unsigned of its value, without a width.
template <std::integral Integer>
requires(!std::same_as<Integer, char>) void AppendItem(std::string& out, Integer value) {
  static_assert(!std::same_as<Integer, bool>,
                "Write and WriteLine print no bool: write a string for each value");
  static_assert(!std::same_as<Integer, wchar_t> && !std::same_as<Integer, char8_t> &&
                    !std::same_as<Integer, char16_t> && !std::same_as<Integer, char32_t>,
                "Write and WriteLine print 8-bit characters only (char)");
  static_assert(sizeof(Integer) <= sizeof(int32_t),
                "Write and WriteLine print integers of up to 32 bits: narrow the value and "
                "pass it as Signed{} or Unsigned{}");
  if constexpr (std::is_signed_v<Integer>) {
    out += FormatSigned(value);
  } else {
    out += FormatUnsigned(value);
  }
}
// A real needs its field: Fixed{value, width, decimals}.
template <std::floating_point Real>
void AppendItem(std::string&, Real) {
  static_assert(!std::floating_point<Real>,
                "Write and WriteLine print a real as Fixed{value, width, decimals}");
}
inline void AppendItem(std::string& out, const Padded& item) {
  out += PadToWidth(item.text, item.width);
}
inline void AppendItem(std::string& out, const Unsigned& item) {
  out += FormatUnsigned(item.value, item.width);
}
inline void AppendItem(std::string& out, const Signed& item) {
  out += FormatSigned(item.value, item.width);
}
inline void AppendItem(std::string& out, const Fixed& item) {
  out += FormatFixed(item.value, item.width, item.decimals);
}

// The transfer of an output statement: the text goes through the channel's write callback
// in one piece. A failure leaves its status in IoStatus (and the system's code in
// IoApiCode); a transfer of fewer bytes than asked is run-time error 305, raised at
// `statementAddress`. No I/O check.
void TransferText(TextChannel& channel, std::string_view text, uintptr_t statementAddress);

// One whole output statement: the transfer, then the I/O check, both reporting
// `statementAddress`.
void WriteStatement(TextChannel& channel, std::string_view text, uintptr_t statementAddress);

// Write and WriteLine are real calls, so that their return address names the statement in
// a run-time error report.
template <typename... Items>
[[gnu::noinline]] void Write(const Items&... items) {
  const uintptr_t statementAddress = CallerAddress(__builtin_return_address(0));
  std::string text;
  (AppendItem(text, items), ...);
  WriteStatement(StandardOutput, text, statementAddress);
}

template <typename... Items>
[[gnu::noinline]] void WriteLine(const Items&... items) {
  const uintptr_t statementAddress = CallerAddress(__builtin_return_address(0));
  std::string text;
  (AppendItem(text, items), ...);
  text += "\r\n";
  WriteStatement(StandardOutput, text, statementAddress);
}

}  // namespace karn

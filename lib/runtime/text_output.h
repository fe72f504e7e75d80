#pragma once
// Text output statements on the standard output channel. Each Write or WriteLine is one
// statement: its items are formatted, transferred through the channel's write callback in
// one piece, and the I/O check follows. Line ends are CR LF.
//
//   WriteLine("Simple  =", Fixed{seconds, 5, 2}, " sec.");

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/runtime/io_check.h"
#include "lib/runtime/number_format.h"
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

inline void AppendItem(std::string& out, std::string_view text) { out += text; }
inline void AppendItem(std::string& out, char c) { out += c; }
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

// Transfers the text through the channel's write callback and records the I/O status.
void WriteText(TextChannel& channel, std::string_view text);

template <typename... Items>
void Write(const Items&... items) {
  std::string text;
  (AppendItem(text, items), ...);
  WriteText(StandardOutput, text);
  IoCheck();
}

template <typename... Items>
void WriteLine(const Items&... items) {
  std::string text;
  (AppendItem(text, items), ...);
  text += "\r\n";
  WriteText(StandardOutput, text);
  IoCheck();
}

}  // namespace karn

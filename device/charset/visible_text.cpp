#include "device/charset/visible_text.h"

#include "device/charset/utf8.h"

namespace device {
namespace {

// The length of the UTF-8 character at the start of `text` when it is whole, well formed,
// beyond ASCII and printable (no C1 control); 0 otherwise.
size_t PrintableUtf8Length(std::string_view text) {
  char32_t code = 0;
  const size_t length = DecodeUtf8(text, code);
  const bool c1 = code >= 0x80 && code <= 0x9F;
  return length > 1 && !c1 ? length : 0;
}

}  // namespace

std::string VisibleText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
      ++i;
    } else if (c < 0x20 || c == 0x7F) {
      shown += '^';
      shown += static_cast<char>(c ^ 0x40);
      ++i;
    } else if (const size_t length = PrintableUtf8Length(text.substr(i)); length != 0) {
      shown.append(text.substr(i, length));
      i += length;
    } else {
      shown += "\\x";
      shown += kHex[c >> 4];
      shown += kHex[c & 0x0F];
      ++i;
    }
  }
  return shown;
}

}  // namespace device

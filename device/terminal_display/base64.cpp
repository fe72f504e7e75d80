#include "device/terminal_display/base64.h"

namespace device {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void AppendBase64(const uint8_t* bytes, size_t count, std::string& out) {
  const size_t start = out.size();
  out.resize(start + Base64Length(count));
  char* to = out.data() + start;
  size_t i = 0;
  for (; i + 3 <= count; i += 3) {
    const uint32_t triple =
        (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    *to++ = kAlphabet[triple >> 18];
    *to++ = kAlphabet[(triple >> 12) & 63];
    *to++ = kAlphabet[(triple >> 6) & 63];
    *to++ = kAlphabet[triple & 63];
  }
  if (i < count) {
    const bool two = i + 1 < count;
    const uint32_t triple = (uint32_t{bytes[i]} << 16) | (two ? uint32_t{bytes[i + 1]} << 8 : 0);
    *to++ = kAlphabet[triple >> 18];
    *to++ = kAlphabet[(triple >> 12) & 63];
    *to++ = two ? kAlphabet[(triple >> 6) & 63] : '=';
    *to++ = '=';
  }
}

}  // namespace device

#pragma once
// Base64 (RFC 4648, with padding), appended to a string.

#include <cstddef>
#include <cstdint>
#include <string>

namespace device {

void AppendBase64(const uint8_t* bytes, size_t count, std::string& out);

// The length of the Base64 text of `count` bytes.
constexpr size_t Base64Length(size_t count) {
  return (count + 2) / 3 * 4;
}

}  // namespace device

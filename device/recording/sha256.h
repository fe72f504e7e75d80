#pragma once
// SHA-256 digests of what a screen shows, as a recording keeps them (libmd).

#include <cstddef>
#include <string>
#include <string_view>

#include <sha2.h>

namespace device {

class Sha256 {
 public:
  Sha256() { SHA256Init(&context_); }
  void Add(const void* bytes, size_t count) {
    SHA256Update(&context_, static_cast<const uint8_t*>(bytes), count);
  }
  void Add(std::string_view text) { Add(text.data(), text.size()); }
  // The digest in lower-case hexadecimal; the object is used up.
  std::string Hex();

 private:
  SHA2_CTX context_;
};

}  // namespace device

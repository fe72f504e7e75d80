#pragma once
// zlib streams (RFC 1950) at the fastest level, for the image protocols that take them.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace device {

// Compresses `count` bytes into `out` (replacing what it held).
void Deflate(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out);

}  // namespace device

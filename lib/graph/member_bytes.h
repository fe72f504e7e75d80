#pragma once
// What the table's members share: the row of the active page, unaligned loads and stores of
// 2, 4 and 16 bytes, and the four write operations, each applicable to bytes, 16-bit and
// 32-bit units and 16-byte vectors alike. Private to lib/graph.

#include <bit>
#include <cstdint>
#include <cstring>

#include "lib/graph/graph_state.h"

// A pixel of B bytes holds the low B bytes of its colour, least significant byte first; a
// 3-byte pixel is a 16-bit unit followed by one byte.
static_assert(std::endian::native == std::endian::little);

namespace karn::member {

// Sixteen bytes as four 32-bit units in one vector register: combined byte for byte, they
// give what four 4-byte units give.
typedef uint32_t Units16 __attribute__((vector_size(16)));

inline uint8_t* RowAt(int32_t y) {
  return ActivePageAddress + static_cast<intptr_t>(y) * Pitch;
}

template <typename T>
inline T Load(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
inline void Store(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

struct CopyOp {
  template <typename T>
  static T Apply(T, T source) {
    return source;
  }
};
struct XorOp {
  template <typename T>
  static T Apply(T page, T source) {
    return static_cast<T>(page ^ source);
  }
};
struct OrOp {
  template <typename T>
  static T Apply(T page, T source) {
    return static_cast<T>(page | source);
  }
};
struct AndOp {
  template <typename T>
  static T Apply(T page, T source) {
    return static_cast<T>(page & source);
  }
};

}  // namespace karn::member

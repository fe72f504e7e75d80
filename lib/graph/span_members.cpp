// The span members (spanWrite, keyed spanWrite, spanRead) and the same work over several
// rows at once, which the block transfers use when the slot holds one of these members.

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "lib/graph/member_bytes.h"
#include "lib/graph/pixel_members.h"

namespace karn {
namespace {

using namespace member;

// (count mod 4) single bytes, then the 4-byte units, sixteen bytes at a time while there are
// four units left: each unit is combined with its own page bytes, so the bytes are those of
// four at a time. A copy moves the same bytes with memcpy, which runs at the speed of memory
// for rows of any length.
template <typename Op>
inline void CombineSpan(uint8_t* page, const uint8_t* source, uint32_t bytes) {
  if constexpr (std::is_same_v<Op, CopyOp>) {
    std::memcpy(page, source, bytes);
  } else {
    const uint32_t singles = bytes % 4;
    for (uint32_t i = 0; i < singles; ++i) page[i] = Op::Apply(page[i], source[i]);
    page += singles;
    source += singles;
    uint32_t units = bytes / 4;
    for (; units >= 4; units -= 4, page += 16, source += 16) {
      Store(page, Op::Apply(Load<Units16>(page), Load<Units16>(source)));
    }
    for (; units > 0; --units, page += 4, source += 4) {
      Store(page, Op::Apply(Load<uint32_t>(page), Load<uint32_t>(source)));
    }
  }
}

// Keyed: pixels equal to the low B bytes of KeyColour are left out.
template <int B>
inline void KeyedSpan(uint8_t* page, const uint8_t* source, uint32_t bytes) {
  for (uint32_t n = bytes / B; n > 0; --n, page += B, source += B) {
    if constexpr (B == 1) {
      if (*source != static_cast<uint8_t>(KeyColour)) *page = *source;
    } else if constexpr (B == 2) {
      const auto pixel = Load<uint16_t>(source);
      if (pixel != static_cast<uint16_t>(KeyColour)) Store(page, pixel);
    } else if constexpr (B == 3) {
      const auto low = Load<uint16_t>(source);
      if (low != static_cast<uint16_t>(KeyColour) ||
          source[2] != static_cast<uint8_t>(KeyColour >> 16)) {
        Store(page, low);
        page[2] = source[2];
      }
    } else {
      const auto pixel = Load<uint32_t>(source);
      if (pixel != KeyColour) Store(page, pixel);
    }
  }
}

template <typename Op>
void SpanWrite(int32_t offset, int32_t y, int32_t count, const uint8_t* source) {
  CombineSpan<Op>(RowAt(y) + offset, source, static_cast<uint32_t>(count));
}

template <int B>
void KeyedSpanWrite(int32_t offset, int32_t y, int32_t count, const uint8_t* source) {
  KeyedSpan<B>(RowAt(y) + offset, source, static_cast<uint32_t>(count));
}

void SpanRead(int32_t offset, int32_t y, int32_t count, uint8_t* destination) {
  std::memcpy(destination, RowAt(y) + offset, static_cast<uint32_t>(count));
}

// Rows that follow each other in the page and in the buffer without a gap, whole rows of the
// page: one stretch of memory on either side.
inline bool OneStretch(int32_t offset, int32_t count, int64_t stride) {
  return offset == 0 && count == Pitch && stride == count;
}

template <typename Op>
[[gnu::noinline]] void CombineRows(uint8_t* page, int32_t rows, uint32_t bytes,
                                   const uint8_t* source, int64_t stride) {
  for (const intptr_t pitch = Pitch; rows > 0; --rows, page += pitch, source += stride) {
    CombineSpan<Op>(page, source, bytes);
  }
}

template <typename Op>
void SpanWriteRows(int32_t offset, int32_t y, int32_t rows, int32_t count, const uint8_t* source,
                   int64_t stride) {
  const auto bytes = static_cast<uint32_t>(count);
  uint8_t* page = RowAt(y) + offset;
  if constexpr (std::is_same_v<Op, CopyOp>) {
    if (OneStretch(offset, count, stride)) {
      std::memcpy(page, source, static_cast<size_t>(rows) * bytes);
      return;
    }
  } else if (bytes == 16) {
    // Rows of one vector, the pointer's.
#pragma GCC unroll 4
    for (const intptr_t pitch = Pitch; rows > 0; --rows, page += pitch, source += stride) {
      Store(page, Op::Apply(Load<Units16>(page), Load<Units16>(source)));
    }
    return;
  }
  CombineRows<Op>(page, rows, bytes, source, stride);
}

template <int B>
void KeyedSpanWriteRows(int32_t offset, int32_t y, int32_t rows, int32_t count,
                        const uint8_t* source, int64_t stride) {
  for (; rows > 0; --rows, ++y, source += stride) {
    KeyedSpan<B>(RowAt(y) + offset, source, static_cast<uint32_t>(count));
  }
}

void SpanReadRows(int32_t offset, int32_t y, int32_t rows, int32_t count, uint8_t* destination,
                  int64_t stride) {
  if (OneStretch(offset, count, stride)) {
    std::memcpy(destination, RowAt(y), static_cast<size_t>(rows) * static_cast<uint32_t>(count));
    return;
  }
  for (; rows > 0; --rows, ++y, destination += stride) {
    std::memcpy(destination, RowAt(y) + offset, static_cast<uint32_t>(count));
  }
}

}  // namespace

const SpanWriteWithRows SpanWriteRowMembers[8] = {
    {SpanWrite<CopyOp>, SpanWriteRows<CopyOp>}, {SpanWrite<XorOp>, SpanWriteRows<XorOp>},
    {SpanWrite<OrOp>, SpanWriteRows<OrOp>},     {SpanWrite<AndOp>, SpanWriteRows<AndOp>},
    {KeyedSpanWrite<1>, KeyedSpanWriteRows<1>}, {KeyedSpanWrite<2>, KeyedSpanWriteRows<2>},
    {KeyedSpanWrite<3>, KeyedSpanWriteRows<3>}, {KeyedSpanWrite<4>, KeyedSpanWriteRows<4>},
};

const SpanWriteMember SpanWriteMembers[4] = {SpanWrite<CopyOp>, SpanWrite<XorOp>, SpanWrite<OrOp>,
                                             SpanWrite<AndOp>};
const SpanWriteMember KeyedSpanWriteMembers[4] = {KeyedSpanWrite<1>, KeyedSpanWrite<2>,
                                                  KeyedSpanWrite<3>, KeyedSpanWrite<4>};
const SpanReadMember SpanReadMemberForAnyDepth = SpanRead;

const SpanReadWithRows SpanReadRowMember = {SpanRead, SpanReadRows};

}  // namespace karn

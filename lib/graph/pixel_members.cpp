#include "lib/graph/pixel_members.h"

#include <bit>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "lib/graph/graph_state.h"
#include "platform/x86/string_store.h"

// A pixel of B bytes holds the low B bytes of its colour, least significant byte first; a
// 3-byte pixel is a 16-bit unit followed by one byte.
static_assert(std::endian::native == std::endian::little);

namespace karn {
namespace {

inline uint8_t* RowAt(int32_t y) {
  return ActivePageAddress + static_cast<intptr_t>(y) * Pitch;
}

inline uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store16(uint8_t* p, uint16_t v) {
  std::memcpy(p, &v, 2);
}
inline void Store32(uint8_t* p, uint32_t v) {
  std::memcpy(p, &v, 4);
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

// pixelWrite

template <typename Op>
void PixelWrite1(int32_t x, int32_t y, uint32_t colour) {
  uint8_t* p = RowAt(y) + x;
  *p = Op::Apply(*p, static_cast<uint8_t>(colour));
}

template <typename Op>
void PixelWrite2(int32_t x, int32_t y, uint32_t colour) {
  uint8_t* p = RowAt(y) + static_cast<intptr_t>(x) * 2;
  Store16(p, Op::Apply(Load16(p), static_cast<uint16_t>(colour)));
}

template <typename Op>
void PixelWrite3(int32_t x, int32_t y, uint32_t colour) {
  uint8_t* p = RowAt(y) + static_cast<intptr_t>(x) * 3;
  Store16(p, Op::Apply(Load16(p), static_cast<uint16_t>(colour)));
  p[2] = Op::Apply(p[2], static_cast<uint8_t>(colour >> 16));
}

template <typename Op>
void PixelWrite4(int32_t x, int32_t y, uint32_t colour) {
  uint8_t* p = RowAt(y) + static_cast<intptr_t>(x) * 4;
  Store32(p, Op::Apply(Load32(p), colour));
}

// pixelRead

uint32_t PixelRead1(int32_t x, int32_t y) {
  return RowAt(y)[x];
}

uint32_t PixelRead2(int32_t x, int32_t y) {
  return Load16(RowAt(y) + static_cast<intptr_t>(x) * 2);
}

uint32_t PixelRead3(int32_t x, int32_t y) {
  const uint8_t* p = RowAt(y) + static_cast<intptr_t>(x) * 3;
  return Load16(p) | (static_cast<uint32_t>(p[2]) << 16);
}

uint32_t PixelRead4(int32_t x, int32_t y) {
  return Load32(RowAt(y) + static_cast<intptr_t>(x) * 4);
}

// spanWrite: (count mod 4) single bytes, then (count div 4) 4-byte units. A copy moves the
// same bytes with memcpy, which runs at the speed of memory for rows of any length.

template <typename Op>
void SpanWrite(int32_t offset, int32_t y, int32_t count, const uint8_t* source) {
  uint8_t* page = RowAt(y) + offset;
  const uint32_t bytes = static_cast<uint32_t>(count);
  if constexpr (std::is_same_v<Op, CopyOp>) {
    std::memcpy(page, source, bytes);
    return;
  }
  const uint32_t singles = bytes % 4;
  for (uint32_t i = 0; i < singles; ++i) page[i] = Op::Apply(page[i], source[i]);
  page += singles;
  source += singles;
  for (uint32_t units = bytes / 4; units > 0; --units) {
    Store32(page, Op::Apply(Load32(page), Load32(source)));
    page += 4;
    source += 4;
  }
}

// Keyed spanWrite: pixels equal to the low B bytes of KeyColour are left out.

void KeyedSpanWrite1(int32_t offset, int32_t y, int32_t count, const uint8_t* source) {
  uint8_t* page = RowAt(y) + offset;
  const uint8_t key = static_cast<uint8_t>(KeyColour);
  for (uint32_t n = static_cast<uint32_t>(count); n > 0; --n, ++page, ++source) {
    if (*source != key) *page = *source;
  }
}

void KeyedSpanWrite2(int32_t offset, int32_t y, int32_t count, const uint8_t* source) {
  uint8_t* page = RowAt(y) + offset;
  const uint16_t key = static_cast<uint16_t>(KeyColour);
  for (uint32_t n = static_cast<uint32_t>(count) / 2; n > 0; --n, page += 2, source += 2) {
    uint16_t pixel = Load16(source);
    if (pixel != key) Store16(page, pixel);
  }
}

void KeyedSpanWrite3(int32_t offset, int32_t y, int32_t count, const uint8_t* source) {
  uint8_t* page = RowAt(y) + offset;
  const uint16_t keyLow = static_cast<uint16_t>(KeyColour);
  const uint8_t keyHigh = static_cast<uint8_t>(KeyColour >> 16);
  for (uint32_t n = static_cast<uint32_t>(count) / 3; n > 0; --n, page += 3, source += 3) {
    uint16_t low = Load16(source);
    if (low != keyLow || source[2] != keyHigh) {
      Store16(page, low);
      page[2] = source[2];
    }
  }
}

void KeyedSpanWrite4(int32_t offset, int32_t y, int32_t count, const uint8_t* source) {
  uint8_t* page = RowAt(y) + offset;
  for (uint32_t n = static_cast<uint32_t>(count) / 4; n > 0; --n, page += 4, source += 4) {
    uint32_t pixel = Load32(source);
    if (pixel != KeyColour) Store32(page, pixel);
  }
}

// spanRead

void SpanRead(int32_t offset, int32_t y, int32_t count, uint8_t* destination) {
  const uint8_t* page = RowAt(y) + offset;
  const uint32_t bytes = static_cast<uint32_t>(count);
  const uint32_t singles = bytes % 4;
  for (uint32_t i = 0; i < singles; ++i) destination[i] = page[i];
  page += singles;
  destination += singles;
  for (uint32_t units = bytes / 4; units > 0; --units) {
    Store32(destination, Load32(page));
    page += 4;
    destination += 4;
  }
}

// spanFill with FillColour.

// `units` 4-byte copies of `value` from `p` on. A value of four equal bytes (every 8-bit
// colour, black and white at any depth) is a memset. Other values: from 256 units (1 KiB) on,
// one string store, which writes whole cache lines; shorter runs 16 bytes at a time from a
// block of four units, then the units left. The bytes written are the same either way.
constexpr uint32_t kStringStoreUnits = 256;

void StoreUnits(uint8_t* p, uint32_t units, uint32_t value) {
  if (value == (value & 0xFFu) * 0x01010101u) {
    std::memset(p, static_cast<int>(value & 0xFFu), static_cast<std::size_t>(units) * 4);
    return;
  }
  if (units >= kStringStoreUnits) {
    x86::StoreRepeatedDwords(p, value, units);
    return;
  }
  uint8_t block[16];
  for (int i = 0; i < 4; ++i) Store32(block + 4 * i, value);
  for (; units >= 4; units -= 4, p += 16) std::memcpy(p, block, 16);
  for (; units > 0; --units, p += 4) Store32(p, value);
}

// `n` bytes of `byte` from `p` on. Short runs, the most common spans of a fill, are two
// overlapping stores of the widest unit that fits, without a call; long ones are a memset.
inline void FillBytes(uint8_t* p, uint32_t n, uint8_t byte) {
  if (n >= 32) {
    std::memset(p, byte, n);
    return;
  }
  const uint64_t eight = byte * 0x0101010101010101ull;
  if (n >= 16) {
    std::memcpy(p, &eight, 8);
    std::memcpy(p + 8, &eight, 8);
    std::memcpy(p + n - 16, &eight, 8);
    std::memcpy(p + n - 8, &eight, 8);
  } else if (n >= 8) {
    std::memcpy(p, &eight, 8);
    std::memcpy(p + n - 8, &eight, 8);
  } else if (n >= 4) {
    std::memcpy(p, &eight, 4);
    std::memcpy(p + n - 4, &eight, 4);
  } else {
    for (uint32_t i = 0; i < n; ++i) p[i] = byte;
  }
}

void SpanFill1(int32_t x1, int32_t x2, int32_t y) {
  uint8_t* p = RowAt(y) + x1;
  const uint32_t n = static_cast<uint32_t>(x2 - x1) + 1;
  FillBytes(p, n, static_cast<uint8_t>(FillColour));
}

void SpanFill2(int32_t x1, int32_t x2, int32_t y) {
  uint8_t* p = RowAt(y) + static_cast<intptr_t>(x1) * 2;
  const uint32_t bytes = (static_cast<uint32_t>(x2 - x1) + 1) * 2;
  const uint16_t half = static_cast<uint16_t>(FillColour);
  if ((bytes % 4) / 2 != 0) {
    Store16(p, half);
    p += 2;
  }
  StoreUnits(p, bytes / 4, half * 0x00010001u);
}

void SpanFill3(int32_t x1, int32_t x2, int32_t y) {
  uint8_t* p = RowAt(y) + static_cast<intptr_t>(x1) * 3;
  const uint16_t low = static_cast<uint16_t>(FillColour);
  const uint8_t high = static_cast<uint8_t>(FillColour >> 16);
  for (uint32_t n = static_cast<uint32_t>(x2 - x1) + 1; n > 0; --n, p += 3) {
    Store16(p, low);
    p[2] = high;
  }
}

void SpanFill4(int32_t x1, int32_t x2, int32_t y) {
  StoreUnits(RowAt(y) + static_cast<intptr_t>(x1) * 4, static_cast<uint32_t>(x2 - x1) + 1,
             FillColour);
}

// pageClear with BackgroundColour.

uint32_t PageUnits() {
  return static_cast<uint32_t>(PageBytes) / 4;
}

void PageClear1() {
  StoreUnits(ActivePageAddress, PageUnits(), (BackgroundColour & 0xFFu) * 0x01010101u);
}

void PageClear2() {
  StoreUnits(ActivePageAddress, PageUnits(), (BackgroundColour & 0xFFFFu) * 0x00010001u);
}

// With a colour other than 0 only the pixels are written; the rest of each row stays.
void PageClear3() {
  if (BackgroundColour == 0) {
    StoreUnits(ActivePageAddress, PageUnits(), 0);
    return;
  }
  const uint16_t low = static_cast<uint16_t>(BackgroundColour);
  const uint8_t high = static_cast<uint8_t>(BackgroundColour >> 16);
  for (int32_t y = 0; y < ScreenHeight; ++y) {
    uint8_t* p = RowAt(y);
    for (int32_t x = 0; x < ScreenWidth; ++x, p += 3) {
      Store16(p, low);
      p[2] = high;
    }
  }
}

void PageClear4() {
  StoreUnits(ActivePageAddress, PageUnits(), BackgroundColour);
}

}  // namespace

const PixelWriteMember PixelWriteMembers[4][4] = {
    {PixelWrite1<CopyOp>, PixelWrite2<CopyOp>, PixelWrite3<CopyOp>, PixelWrite4<CopyOp>},
    {PixelWrite1<XorOp>, PixelWrite2<XorOp>, PixelWrite3<XorOp>, PixelWrite4<XorOp>},
    {PixelWrite1<OrOp>, PixelWrite2<OrOp>, PixelWrite3<OrOp>, PixelWrite4<OrOp>},
    {PixelWrite1<AndOp>, PixelWrite2<AndOp>, PixelWrite3<AndOp>, PixelWrite4<AndOp>},
};
const PixelReadMember PixelReadMembers[4] = {PixelRead1, PixelRead2, PixelRead3, PixelRead4};
const SpanWriteMember SpanWriteMembers[4] = {SpanWrite<CopyOp>, SpanWrite<XorOp>, SpanWrite<OrOp>,
                                             SpanWrite<AndOp>};
const SpanWriteMember KeyedSpanWriteMembers[4] = {KeyedSpanWrite1, KeyedSpanWrite2, KeyedSpanWrite3,
                                                  KeyedSpanWrite4};
const SpanReadMember SpanReadMemberForAnyDepth = SpanRead;
const SpanFillMember SpanFillMembers[4] = {SpanFill1, SpanFill2, SpanFill3, SpanFill4};
const PageClearMember PageClearMembers[4] = {PageClear1, PageClear2, PageClear3, PageClear4};

}  // namespace karn

#include "lib/graph/pixel_members.h"

#include <cstddef>
#include <cstring>

#include "lib/graph/member_bytes.h"
#include "platform/x86/string_store.h"

namespace karn {
namespace {

using namespace member;

// pixelWrite

template <typename Op>
void PixelWrite1(int32_t x, int32_t y, uint32_t colour) {
  uint8_t* p = RowAt(y) + x;
  *p = Op::Apply(*p, static_cast<uint8_t>(colour));
}

template <typename Op>
void PixelWrite2(int32_t x, int32_t y, uint32_t colour) {
  uint8_t* p = RowAt(y) + static_cast<intptr_t>(x) * 2;
  Store<uint16_t>(p, Op::Apply(Load<uint16_t>(p), static_cast<uint16_t>(colour)));
}

template <typename Op>
void PixelWrite3(int32_t x, int32_t y, uint32_t colour) {
  uint8_t* p = RowAt(y) + static_cast<intptr_t>(x) * 3;
  Store<uint16_t>(p, Op::Apply(Load<uint16_t>(p), static_cast<uint16_t>(colour)));
  p[2] = Op::Apply(p[2], static_cast<uint8_t>(colour >> 16));
}

template <typename Op>
void PixelWrite4(int32_t x, int32_t y, uint32_t colour) {
  uint8_t* p = RowAt(y) + static_cast<intptr_t>(x) * 4;
  Store<uint32_t>(p, Op::Apply(Load<uint32_t>(p), colour));
}

// pixelRead

uint32_t PixelRead1(int32_t x, int32_t y) {
  return RowAt(y)[x];
}

uint32_t PixelRead2(int32_t x, int32_t y) {
  return Load<uint16_t>(RowAt(y) + static_cast<intptr_t>(x) * 2);
}

uint32_t PixelRead3(int32_t x, int32_t y) {
  const uint8_t* p = RowAt(y) + static_cast<intptr_t>(x) * 3;
  return Load<uint16_t>(p) | (static_cast<uint32_t>(p[2]) << 16);
}

uint32_t PixelRead4(int32_t x, int32_t y) {
  return Load<uint32_t>(RowAt(y) + static_cast<intptr_t>(x) * 4);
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
  for (int i = 0; i < 4; ++i) Store<uint32_t>(block + 4 * i, value);
  for (; units >= 4; units -= 4, p += 16) std::memcpy(p, block, 16);
  for (; units > 0; --units, p += 4) Store<uint32_t>(p, value);
}

// `n` bytes (at least 1) of `byte` from `p` on. Short runs, the most common spans of a fill
// and of a stroke, are two overlapping stores of the widest unit that fits (three single
// bytes below 4); from 33 bytes on, a memset.
inline void FillBytes(uint8_t* p, uint32_t n, uint8_t byte) {
  const uint64_t eight = byte * 0x0101010101010101ull;
  if (n >= 16) {
    if (n > 32) {
      std::memset(p, byte, n);
      return;
    }
    const Units16 sixteen = {static_cast<uint32_t>(eight), static_cast<uint32_t>(eight),
                             static_cast<uint32_t>(eight), static_cast<uint32_t>(eight)};
    Store(p, sixteen);
    Store(p + n - 16, sixteen);
  } else if (n >= 8) {
    Store(p, eight);
    Store(p + n - 8, eight);
  } else if (n >= 4) {
    Store(p, static_cast<uint32_t>(eight));
    Store(p + n - 4, static_cast<uint32_t>(eight));
  } else {
    p[0] = byte;
    p[n / 2] = byte;
    p[n - 1] = byte;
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
    Store<uint16_t>(p, half);
    p += 2;
  }
  StoreUnits(p, bytes / 4, half * 0x00010001u);
}

void SpanFill3(int32_t x1, int32_t x2, int32_t y) {
  uint8_t* p = RowAt(y) + static_cast<intptr_t>(x1) * 3;
  const uint16_t low = static_cast<uint16_t>(FillColour);
  const uint8_t high = static_cast<uint8_t>(FillColour >> 16);
  for (uint32_t n = static_cast<uint32_t>(x2 - x1) + 1; n > 0; --n, p += 3) {
    Store<uint16_t>(p, low);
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
      Store<uint16_t>(p, low);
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
const SpanFillMember SpanFillMembers[4] = {SpanFill1, SpanFill2, SpanFill3, SpanFill4};
const PageClearMember PageClearMembers[4] = {PageClear1, PageClear2, PageClear3, PageClear4};

}  // namespace karn

#pragma once
// How the seed fill finds the seed-coloured pixels of a row (seed_fill.cpp): through the
// table's pixelRead slot, one call a pixel in the fill's own order, or straight from the
// page when the slot holds the depth's own reader (the same values, read eight pixels at a
// time at one byte per pixel). Private to lib/graph.

#include <bit>
#include <cstdint>

#include "lib/graph/member_bytes.h"
#include "lib/graph/pixel_routines.h"

namespace karn {

// Each reader answers, for pixels inside the window:
//   At(x, y)                            the pixel
//   SeedRunLeft(x, y, left, seed)       the leftmost xl >= left with xl..x-1 all seed
//   SeedRunRight(x, y, right, seed)     the rightmost xr <= right with x+1..xr all seed
//   FirstSeed(from, to, y, seed)        the first i of from..to that is seed, else to + 1
template <typename Self>
struct PixelByPixel {
  int32_t SeedRunLeft(int32_t x, int32_t y, int32_t left, uint32_t seed) const {
    while (x - 1 >= left && Pixel(x - 1, y) == seed) --x;
    return x;
  }
  int32_t SeedRunRight(int32_t x, int32_t y, int32_t right, uint32_t seed) const {
    while (x + 1 <= right && Pixel(x + 1, y) == seed) ++x;
    return x;
  }
  int32_t FirstSeed(int32_t from, int32_t to, int32_t y, uint32_t seed) const {
    for (int32_t i = from; i <= to; ++i) {
      if (Pixel(i, y) == seed) return i;
    }
    return to + 1;
  }

 private:
  uint32_t Pixel(int32_t x, int32_t y) const { return static_cast<const Self&>(*this).At(x, y); }
};

struct SlotReads : PixelByPixel<SlotReads> {
  decltype(PixelRoutines::pixelRead) read;
  explicit SlotReads(decltype(PixelRoutines::pixelRead) slot) : read(slot) {}
  uint32_t At(int32_t x, int32_t y) const { return read(x, y); }
};

template <int B>
struct PageReads : PixelByPixel<PageReads<B>> {
  uint32_t At(int32_t x, int32_t y) const {
    const uint8_t* p = member::RowAt(y) + static_cast<intptr_t>(x) * B;
    if constexpr (B == 1) return *p;
    if constexpr (B == 2) return member::Load<uint16_t>(p);
    if constexpr (B == 3) return member::Load<uint16_t>(p) | (uint32_t{p[2]} << 16);
    if constexpr (B == 4) return member::Load<uint32_t>(p);
  }
};

// One byte per pixel: eight pixels a load, a byte of the difference from the seed zero
// where a pixel is seed.
template <>
struct PageReads<1> {
  static constexpr uint64_t kOnes = 0x0101010101010101ull;
  static constexpr uint64_t kHighs = 0x8080808080808080ull;

  uint32_t At(int32_t x, int32_t y) const { return member::RowAt(y)[x]; }

  int32_t SeedRunLeft(int32_t x, int32_t y, int32_t left, uint32_t seed) const {
    const uint8_t* row = member::RowAt(y);
    const uint64_t seeds = (seed & 0xFFu) * kOnes;
    while (x - left >= 8) {
      const uint64_t differs = member::Load<uint64_t>(row + x - 8) ^ seeds;
      if (differs != 0) return x - std::countl_zero(differs) / 8;
      x -= 8;
    }
    while (x - 1 >= left && row[x - 1] == seed) --x;
    return x;
  }

  int32_t SeedRunRight(int32_t x, int32_t y, int32_t right, uint32_t seed) const {
    const uint8_t* row = member::RowAt(y);
    const uint64_t seeds = (seed & 0xFFu) * kOnes;
    while (right - x >= 8) {
      const uint64_t differs = member::Load<uint64_t>(row + x + 1) ^ seeds;
      if (differs != 0) return x + std::countr_zero(differs) / 8;
      x += 8;
    }
    while (x + 1 <= right && row[x + 1] == seed) ++x;
    return x;
  }

  int32_t FirstSeed(int32_t from, int32_t to, int32_t y, uint32_t seed) const {
    const uint8_t* row = member::RowAt(y);
    const uint64_t seeds = (seed & 0xFFu) * kOnes;
    int32_t i = from;
    for (; to - i >= 7; i += 8) {
      // The lowest byte that is zero sets its high bit here; bytes above it may too.
      const uint64_t v = member::Load<uint64_t>(row + i) ^ seeds;
      const uint64_t zeros = (v - kOnes) & ~v & kHighs;
      if (zeros != 0) return i + std::countr_zero(zeros) / 8;
    }
    for (; i <= to; ++i) {
      if (row[i] == seed) return i;
    }
    return to + 1;
  }
};

}  // namespace karn

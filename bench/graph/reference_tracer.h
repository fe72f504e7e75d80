#pragma once
// The line tracer written plainly: the error term starting at 0, the trace from the end with
// the smaller y, every point through `plot`; and the library's way of plotting, the line
// pattern rotated at every point and an indirect call per point whose bit is on.

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace bench {

template <typename Plot>
void Trace(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int32_t dx = x2 - x1;
  const int32_t dy = y2 - y1;
  const int32_t sx = dx >= 0 ? 1 : -1;
  const int32_t adx = std::abs(dx);
  const int32_t ady = dy;
  int32_t x = x1;
  int32_t y = y1;
  int32_t err = 0;
  plot(x, y);
  if (ady < adx) {
    for (int32_t n = adx; n > 0; --n) {
      x += sx;
      err += ady;
      if (err >= adx) {
        err -= adx;
        ++y;
      }
      plot(x, y);
    }
  } else {
    for (int32_t n = ady; n > 0; --n) {
      ++y;
      err += adx;
      if (err >= ady) {
        err -= ady;
        x += sx;
      }
      plot(x, y);
    }
  }
}

// A pixel writer as the table holds one, behind a pointer the compiler cannot see through.
extern void (*volatile StorePixelSlot)(int32_t x, int32_t y, uint32_t colour);

// The segment traced with the pattern and colour in force, each point through the slot.
void TraceThroughSlot(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

}  // namespace bench

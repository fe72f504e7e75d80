#pragma once
// The library's seed fill written plainly, to measure it against: the scan-line fill on an
// explicit stack, a span extended both ways and filled, then the row below and the row above
// searched from left to right, each seed pixel found entering a new span at once; the part of
// a row that the span's parent filled is not searched again. `read` gives a pixel, `fill`
// stores a span; the window is the whole 640 x 480 page.

#include <cstdint>
#include <vector>

#include "bench/graph/bench_page.h"

namespace bench {

template <typename Read, typename Fill>
void ReferenceFill(int32_t x, int32_t y, Read read, Fill fill) {
  struct Span {
    int32_t xl, xr, y;
    int32_t next;  // the next pixel of the row being searched
    bool up;       // searching the row above
    int32_t parentRow, parentL, parentR;
  };
  static std::vector<Span> stack;
  const uint32_t seed = read(x, y);
  auto enter = [&](int32_t sx, int32_t sy, int32_t parentRow, int32_t parentL, int32_t parentR) {
    int32_t xl = sx;
    int32_t xr = sx;
    while (xl > 0 && read(xl - 1, sy) == seed) --xl;
    while (xr < kWidth - 1 && read(xr + 1, sy) == seed) ++xr;
    fill(xl, xr, sy);
    stack.push_back(Span{xl, xr, sy, xl, false, parentRow, parentL, parentR});
  };
  stack.clear();
  enter(x, y, y, x, x);
  while (!stack.empty()) {
    Span& span = stack.back();
    const int32_t row = span.up ? span.y - 1 : span.y + 1;
    bool entered = false;
    if (row >= 0 && row < kHeight) {
      for (int32_t i = span.next; i <= span.xr; ++i) {
        if (row == span.parentRow && i >= span.parentL && i <= span.parentR) {
          i = span.parentR;
          continue;
        }
        if (read(i, row) != seed) continue;
        const size_t index = stack.size() - 1;
        enter(i, row, span.y, span.xl, span.xr);
        stack[index].next = stack.back().xr + 1;
        entered = true;
        break;
      }
    }
    if (entered) continue;
    if (!span.up) {
      span.up = true;
      span.next = span.xl;
    } else {
      stack.pop_back();
    }
  }
}

}  // namespace bench

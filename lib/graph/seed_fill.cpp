#include "lib/graph/seed_fill.h"

#include <cstddef>
#include <vector>

#include "lib/graph/graph_state.h"
#include "lib/graph/pixel_routines.h"

namespace karn {
namespace {

// The fill is the recursive scan-line fill run on an explicit stack: a frame is a filled
// span whose row below, then row above, is being searched for seed-coloured pixels; each one
// found starts a new frame, exactly where the recursive step would call itself. So the spans
// are filled in the recursive order and the filled pixels are the same.
//
// A span's parent filled its own span on the row the span was entered from, before the span
// was entered, and no pixel ever changes back to the seed colour: that part of that row cannot
// hold a seed pixel and is not read again. Every other read of the recursive step is made, in
// its order, so the same spans are entered in the same order.
struct FillFrame {
  int32_t xl;
  int32_t xr;
  int32_t y;
  int32_t next;       // the next pixel of the neighbouring row to look at
  bool goingUp;       // searching the row above (the row below is done)
  int32_t parentRow;  // the row this span was entered from (its own for the first span)
  int32_t parentXl;   // the parent's span on that row
  int32_t parentXr;
};

// Kept between fills, so that a large fill allocates once.
std::vector<FillFrame> PendingSpans;

uint32_t StoredValue(uint32_t colour) {
  switch (BytesPerPixel) {
    case 1:
      return colour & 0xFFu;
    case 2:
      return colour & 0xFFFFu;
    case 3:
      return colour & 0xFFFFFFu;
    default:
      return colour;
  }
}

// The fill works in absolute coordinates inside ClipWindow, so every read and span is inside
// the window and goes straight to the table. The window's bounds are copied once: held in
// registers, not reloaded after every read.
class SeedFill {
 public:
  explicit SeedFill(uint32_t seed)
      : seed_(seed), read_(PixelRoutineTable.pixelRead), window_(ClipWindow) {}

  // The recursive step's prologue for a seed-coloured pixel: extends to the span, fills it
  // and pushes its frame. False when filling did not change the pixel (drawing disabled).
  bool Enter(int32_t x, int32_t y, int32_t parentRow, int32_t parentXl, int32_t parentXr) {
    int32_t xl = x;
    while (xl - 1 >= window_.left && read_(xl - 1, y) == seed_) --xl;
    int32_t xr = x;
    while (xr + 1 <= window_.right && read_(xr + 1, y) == seed_) ++xr;
    PixelRoutineTable.spanFill(xl, xr, y);
    if (read_(x, y) == seed_) return false;
    PendingSpans.push_back(FillFrame{xl, xr, y, xl, false, parentRow, parentXl, parentXr});
    return true;
  }

  void Run(int32_t x, int32_t y) {
    PendingSpans.clear();
    if (!Enter(x, y, y, x, x)) return;
    while (!PendingSpans.empty()) {
      const size_t top = PendingSpans.size() - 1;
      FillFrame frame = PendingSpans[top];
      bool entered = false;
      if (!frame.goingUp) {
        entered = SearchRow(top, frame, frame.y + 1, frame.y < window_.bottom);
        if (entered) continue;
        frame.goingUp = true;
        frame.next = frame.xl;
        PendingSpans[top] = frame;
      }
      entered = SearchRow(top, frame, frame.y - 1, frame.y > window_.top);
      if (entered) continue;
      PendingSpans.pop_back();
    }
  }

 private:
  // Looks along the neighbouring row from frame.next on; enters the first seed pixel found.
  bool SearchRow(size_t index, FillFrame frame, int32_t row, bool rowInside) {
    if (!rowInside) return false;
    // On the parent's row its span is passed over; elsewhere nothing is (an empty range).
    const bool parentsRow = row == frame.parentRow;
    const int32_t skipFrom = parentsRow ? frame.parentXl : 1;
    const int32_t skipTo = parentsRow ? frame.parentXr : 0;
    for (int32_t i = frame.next; i <= frame.xr; ++i) {
      if (i >= skipFrom && i <= skipTo) {
        i = skipTo;
        continue;
      }
      if (read_(i, row) != seed_) continue;
      PendingSpans[index].goingUp = frame.goingUp;
      if (!Enter(i, row, frame.y, frame.xl, frame.xr)) {
        PendingSpans.clear();
        return true;
      }
      // The new span covers i and the pixels after it up to its end: they are no longer the
      // seed colour, so the search goes on after them.
      PendingSpans[index].next = PendingSpans.back().xr + 1;
      return true;
    }
    return false;
  }

  uint32_t seed_;
  decltype(PixelRoutines::pixelRead) read_;
  ClipRectangle window_;
};

}  // namespace

void FillRegion(int32_t x, int32_t y) {
  const int64_t ax = int64_t{x} + ViewportOrigin.x;
  const int64_t ay = int64_t{y} + ViewportOrigin.y;
  if (ax < ClipWindow.left || ax > ClipWindow.right || ay < ClipWindow.top ||
      ay > ClipWindow.bottom) {
    return;
  }
  const uint32_t seed =
      PixelRoutineTable.pixelRead(static_cast<int32_t>(ax), static_cast<int32_t>(ay));
  if (StoredValue(FillColour) == seed) return;
  SeedFill(seed).Run(static_cast<int32_t>(ax), static_cast<int32_t>(ay));
}

}  // namespace karn

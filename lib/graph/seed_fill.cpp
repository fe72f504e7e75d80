#include "lib/graph/seed_fill.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "lib/graph/fill_reads.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/pixel_members.h"
#include "lib/graph/pixel_routines.h"

namespace karn {
namespace {

// The fill is the recursive scan-line fill run on an explicit stack: a frame is a filled
// span whose row below, then row above, is being searched for seed-coloured pixels; each one
// found starts a new frame, exactly where the recursive step would call itself. So the spans
// are filled in the recursive order and the filled pixels are the same.
//
// A span's parent, the frame below it on the stack, filled its own span on the row the span
// was entered from, before the span was entered, and no pixel ever changes back to the seed
// colour: that part of that row cannot hold a seed pixel and is not read again. Every other
// read of the recursive step is made, in its order, so the same spans are entered in the same
// order.
struct FillFrame {
  FillFrame(int32_t left, int32_t right, int32_t row) : xl(left), xr(right), y(row), next(left) {}
  int32_t xl;
  int32_t xr;
  int32_t y;
  int32_t next;          // the next pixel of the neighbouring row to look at
  bool goingUp = false;  // searching the row above (the row below is done)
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
// the window and goes straight to the page or the table. The window's bounds are copied once:
// held in registers, not reloaded after every read. `Reads` finds the seed pixels
// (fill_reads.h).
template <typename Reads>
class SeedFill {
 public:
  SeedFill(uint32_t seed, Reads reads) : reads_(reads), seed_(seed), window_(ClipWindow) {}

  void Run(int32_t x, int32_t y) {
    PendingSpans.clear();
    if (!Enter(x, y)) return;
    while (!PendingSpans.empty()) {
      const size_t top = PendingSpans.size() - 1;
      // Only a search that enters a span adds a frame (and may move the others).
      FillFrame& frame = PendingSpans[top];
      if (!frame.goingUp) {
        if (frame.y < window_.bottom && SearchRow(top, frame.y + 1)) continue;
        frame.goingUp = true;
        frame.next = frame.xl;
      }
      if (frame.y > window_.top && SearchRow(top, frame.y - 1)) continue;
      PendingSpans.pop_back();
    }
  }

 private:
  // The recursive step's prologue for a seed-coloured pixel: extends to the span, fills it
  // and pushes its frame. False when filling did not change the pixel (drawing disabled).
  [[gnu::always_inline]] bool Enter(int32_t x, int32_t y) {
    const int32_t xl = reads_.SeedRunLeft(x, y, window_.left, seed_);
    const int32_t xr = reads_.SeedRunRight(x, y, window_.right, seed_);
    PixelRoutineTable.spanFill(xl, xr, y);
    if (reads_.At(x, y) == seed_) return false;
    PendingSpans.emplace_back(xl, xr, y);
    return true;
  }

  // Looks along the neighbouring row of the frame at `index` from its next pixel on, passing
  // over its parent's span on its parent's row; enters the first seed pixel found.
  [[gnu::always_inline]] bool SearchRow(size_t index, int32_t row) {
    const FillFrame& frame = PendingSpans[index];
    const int32_t xr = frame.xr;
    int32_t found;
    if (index > 0 && row == PendingSpans[index - 1].y) {
      const FillFrame& parent = PendingSpans[index - 1];
      found = reads_.FirstSeed(frame.next, std::min(xr, parent.xl - 1), row, seed_);
      if (found > xr || found >= parent.xl) {
        found = reads_.FirstSeed(std::max(frame.next, parent.xr + 1), xr, row, seed_);
      }
    } else {
      found = reads_.FirstSeed(frame.next, xr, row, seed_);
    }
    if (found > xr) return false;
    if (!Enter(found, row)) {
      PendingSpans.clear();
      return true;
    }
    // The new span covers the pixel found and the pixels after it up to its end: they are no
    // longer the seed colour, so the search goes on after them.
    PendingSpans[index].next = PendingSpans.back().xr + 1;
    return true;
  }

  Reads reads_;
  uint32_t seed_;
  ClipRectangle window_;
};

template <typename Reads>
void Fill(uint32_t seed, Reads reads, int32_t x, int32_t y) {
  SeedFill<Reads>(seed, reads).Run(x, y);
}

}  // namespace

void FillRegion(int32_t x, int32_t y) {
  const int64_t ax = int64_t{x} + ViewportOrigin.x;
  const int64_t ay = int64_t{y} + ViewportOrigin.y;
  if (ax < ClipWindow.left || ax > ClipWindow.right || ay < ClipWindow.top ||
      ay > ClipWindow.bottom) {
    return;
  }
  const auto read = PixelRoutineTable.pixelRead;
  const uint32_t seed = read(static_cast<int32_t>(ax), static_cast<int32_t>(ay));
  if (StoredValue(FillColour) == seed) return;
  // The slot holding the depth's own reader, the page gives what it would; any other
  // routine there (a stub while drawing is disabled) is called for every pixel.
  const int32_t b = BytesPerPixel;
  const bool ownReader = b >= 1 && b <= 4 && read == PixelReadMembers[b - 1];
  const auto fx = static_cast<int32_t>(ax);
  const auto fy = static_cast<int32_t>(ay);
  if (!ownReader) return Fill(seed, SlotReads{read}, fx, fy);
  switch (b) {
    case 1:
      return Fill(seed, PageReads<1>{}, fx, fy);
    case 2:
      return Fill(seed, PageReads<2>{}, fx, fy);
    case 3:
      return Fill(seed, PageReads<3>{}, fx, fy);
    default:
      return Fill(seed, PageReads<4>{}, fx, fy);
  }
}

}  // namespace karn

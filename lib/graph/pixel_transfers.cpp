#include "lib/graph/pixel_transfers.h"

#include <algorithm>
#include <cstring>

#include "lib/graph/graph_state.h"
#include "lib/graph/pixel_members.h"
#include "lib/graph/pixel_routines.h"

namespace karn {
namespace {

// Viewport to absolute coordinates are summed in 64 bits, so that no sum wraps into the
// window; every bound test below is therefore exact.
int64_t AbsoluteX(int32_t x) {
  return int64_t{x} + ViewportOrigin.x;
}
int64_t AbsoluteY(int32_t y) {
  return int64_t{y} + ViewportOrigin.y;
}

int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Columns x1..x2 of a row cut to the window: where they start in the row and how many bytes
// they cover, and how many bytes of the source lie left of the window.
struct ClippedColumns {
  bool visible;
  int32_t offset;
  int32_t count;
  int64_t skipped;
};

ClippedColumns ClipColumns(int32_t x1, int32_t x2) {
  int64_t ax1 = AbsoluteX(x1);
  int64_t ax2 = AbsoluteX(x2);
  if (ax2 < ClipWindow.left || ax1 > ClipWindow.right) return ClippedColumns{false, 0, 0, 0};
  int64_t skipped = 0;
  if (ax1 < ClipWindow.left) {
    skipped = (ClipWindow.left - ax1) * BytesPerPixel;
    ax1 = ClipWindow.left;
  }
  ax2 = std::min<int64_t>(ax2, ClipWindow.right);
  if (ax1 > ax2) return ClippedColumns{false, 0, 0, 0};  // x1 > x2: nothing to move
  return ClippedColumns{true, static_cast<int32_t>(ax1 * BytesPerPixel),
                        static_cast<int32_t>((ax2 - ax1 + 1) * BytesPerPixel), skipped};
}

template <typename Buffer, typename Slot>
void TransferRow(int32_t x1, int32_t x2, int32_t y, Buffer buffer, Slot slot) {
  const int64_t ay = AbsoluteY(y);
  if (ay < ClipWindow.top || ay > ClipWindow.bottom) return;
  const ClippedColumns columns = ClipColumns(x1, x2);
  if (!columns.visible) return;
  slot(columns.offset, static_cast<int32_t>(ay), columns.count, buffer + columns.skipped);
}

template <typename Buffer, typename Slot>
[[gnu::noinline]] void RowByRow(int32_t offset, int32_t y, int32_t rows, int32_t count,
                                Buffer buffer, int64_t stride, Slot slot) {
  for (; rows > 0; --rows, ++y, buffer += stride) slot(offset, y, count, buffer);
}

// Row by row what TransferRow does, with the block cut to the window once: one slot call
// for every row inside the window, or, when the slot holds a member of the library's own, one
// call of its rows form for them all. Every row, drawn or not, advances the buffer.
template <typename Buffer, typename Slot>
[[gnu::always_inline]] inline void TransferBlock(int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                                 Buffer buffer, Slot slot) {
  if (x1 > x2 || y1 > y2) {
    ResultCode = result::kBadArgument;
    return;
  }
  ResultCode = result::kSuccess;
  const int64_t ax1 = AbsoluteX(x1);
  const int64_t ay1 = AbsoluteY(y1);
  const int64_t left = std::max<int64_t>(ax1, ClipWindow.left);
  const int64_t right = std::min<int64_t>(AbsoluteX(x2), ClipWindow.right);
  const int64_t first = std::max<int64_t>(ay1, ClipWindow.top);
  const int64_t last = std::min<int64_t>(AbsoluteY(y2), ClipWindow.bottom);
  if (left > right || first > last) return;
  const int64_t rowBytes = (int64_t{x2} - x1 + 1) * BytesPerPixel;
  buffer += (first - ay1) * rowBytes + (left - ax1) * BytesPerPixel;
  const auto offset = static_cast<int32_t>(left * BytesPerPixel);
  const auto count = static_cast<int32_t>((right - left + 1) * BytesPerPixel);
  const auto rows = static_cast<int32_t>(last - first + 1);
  if (const auto member = RowsMemberOf(slot)) {
    member(offset, static_cast<int32_t>(first), rows, count, buffer, rowBytes);
  } else {
    RowByRow(offset, static_cast<int32_t>(first), rows, count, buffer, rowBytes, slot);
  }
}

int16_t HeaderField(const uint8_t* image, int offset) {
  int16_t value;
  std::memcpy(&value, image + offset, 2);
  return value;
}

}  // namespace

uint32_t ReadPixel(int32_t x, int32_t y) {
  const int64_t ax = AbsoluteX(x);
  const int64_t ay = AbsoluteY(y);
  if (ax < ClipWindow.left || ax > ClipWindow.right || ay < ClipWindow.top ||
      ay > ClipWindow.bottom) {
    return 0;
  }
  return PixelRoutineTable.pixelRead(static_cast<int32_t>(ax), static_cast<int32_t>(ay));
}

void DrawRow(int32_t x1, int32_t x2, int32_t y, const uint8_t* source) {
  TransferRow(x1, x2, y, source, PixelRoutineTable.spanWrite);
}

void CaptureRow(int32_t x1, int32_t x2, int32_t y, uint8_t* destination) {
  TransferRow(x1, x2, y, destination, PixelRoutineTable.spanRead);
}

void DrawBlock(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* source) {
  TransferBlock(x1, y1, x2, y2, source, PixelRoutineTable.spanWrite);
}

void CaptureBlock(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t* destination) {
  TransferBlock(x1, y1, x2, y2, destination, PixelRoutineTable.spanRead);
}

void DrawImage(int32_t x, int32_t y, const uint8_t* image) {
  DrawBlock(x, y, WrappingAdd(x, HeaderField(image, 0)), WrappingAdd(y, HeaderField(image, 2)),
            image + kImageHeaderBytes);
}

void CaptureImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t* image) {
  const uint16_t width1 =
      static_cast<uint16_t>(static_cast<uint32_t>(x2) - static_cast<uint32_t>(x1));
  const uint16_t height1 =
      static_cast<uint16_t>(static_cast<uint32_t>(y2) - static_cast<uint32_t>(y1));
  std::memcpy(image, &width1, 2);
  std::memcpy(image + 2, &height1, 2);
  CaptureBlock(x1, y1, x2, y2, image + kImageHeaderBytes);
}

int32_t QueryMaxX() {
  return ScreenWidth - 1;
}
int32_t QueryMaxY() {
  return ScreenHeight - 1;
}
uint32_t QueryMaxColour() {
  return MaxColour;
}

}  // namespace karn

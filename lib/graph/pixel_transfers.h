#pragma once
// Pixels, rows, blocks and images moved between memory and the active page through the pixel
// routine table. Coordinates are viewport coordinates; every transfer is clipped to ClipWindow.

#include <cstdint>

namespace karn {

// An ImageBlock: width - 1 and height - 1 as 16-bit signed little-endian numbers, then the
// rows, top row first, each width x BytesPerPixel bytes. A raw block is the rows alone.
constexpr int32_t kImageHeaderBytes = 4;

// The pixel at (x, y); 0 outside the clip window, where nothing is read. Without a mode: 0,
// result 1. The row calls likewise leave the result as it was but without a mode.
uint32_t ReadPixel(int32_t x, int32_t y);

// Pixels x1 to x2 (x1 <= x2) of row y from `source` with the write operation or keying
// (spanWrite), clipped: pixels that fall left of the window skip their source bytes.
void DrawRow(int32_t x1, int32_t x2, int32_t y, const uint8_t* source);
// Pixels x1 to x2 of row y into `destination`, clipped likewise.
void CaptureRow(int32_t x1, int32_t x2, int32_t y, uint8_t* destination);

// A raw block into the rectangle (x1, y1)-(x2, y2) and back. x1 > x2 or y1 > y2: ResultCode 5
// and nothing moves; otherwise ResultCode 0, also when everything is clipped away.
void DrawBlock(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* source);
void CaptureBlock(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t* destination);

// An ImageBlock with its top-left pixel at (x, y); results as DrawBlock.
void DrawImage(int32_t x, int32_t y, const uint8_t* image);
// Stores the header (x2 - x1, y2 - y1, low 16 bits each), then captures the rectangle;
// results as CaptureBlock.
void CaptureImage(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t* image);

// ScreenWidth - 1, ScreenHeight - 1, MaxColour: -1, -1 and 0 before the first mode set.
int32_t QueryMaxX();
int32_t QueryMaxY();
uint32_t QueryMaxColour();

}  // namespace karn

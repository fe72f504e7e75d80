#pragma once
// The table of pixel routines through which every drawing operation reaches frame memory.
// Its members work on the page at ActivePageAddress, take absolute coordinates and neither
// clip nor check them. Which member fills a slot is decided when the mode, the write
// operation or the key-colour setting changes, never per pixel.

#include <cstdint>

namespace karn {

struct PixelRoutines {
  // Fills the whole active page with BackgroundColour.
  void (*pageClear)();
  // Combines the colour into pixel (x, y) with the selected write operation.
  void (*pixelWrite)(int32_t x, int32_t y, uint32_t colour);
  // Pixel (x, y), zero-extended.
  uint32_t (*pixelRead)(int32_t x, int32_t y);
  // Combines `count` bytes from `source` into row y from byte `offset` on, with the selected
  // write operation or the key-colour rule.
  void (*spanWrite)(int32_t offset, int32_t y, int32_t count, const uint8_t* source);
  // Copies `count` bytes of row y from byte `offset` on to `destination`.
  void (*spanRead)(int32_t offset, int32_t y, int32_t count, uint8_t* destination);
  // Stores FillColour into pixels x1 to x2 (x1 <= x2) of row y.
  void (*spanFill)(int32_t x1, int32_t x2, int32_t y);
};

extern PixelRoutines PixelRoutineTable;

// How pixelWrite and spanWrite combine new data with the page, byte for byte.
enum WriteOp : uint32_t { Copy = 0, Xor = 1, Or = 2, And = 3 };

// While keying is selected, spanWrite leaves the pixels whose source equals its low bytes.
extern uint32_t KeyColour;

// What every slot holds while no mode is set or drawing is disabled: sets ResultCode to 1
// and does nothing else (a read gives 0). One form per slot.
void NotInitialisedStub();
void NotInitialisedStub(int32_t x, int32_t y, uint32_t colour);
uint32_t NotInitialisedStub(int32_t x, int32_t y);
void NotInitialisedStub(int32_t offset, int32_t y, int32_t count, const uint8_t* source);
void NotInitialisedStub(int32_t offset, int32_t y, int32_t count, uint8_t* destination);
void NotInitialisedStub(int32_t x1, int32_t x2, int32_t y);

// How drawing combines its colours with the page from now on, byte for byte: Copy, Xor
// (drawing the same twice gives the page back), Or or And (pixelWrite gets the member for
// op and the depth, spanWrite the span member for op). Result 0; op above 3: 5 and nothing
// changes. Without a page to draw on (no mode, or drawing disabled) the stubs stay and the
// result is 1.
void SelectWriteOp(uint32_t op);

// With `on`, the row, block and image transfers (DrawRow, DrawBlock, DrawImage) leave the
// pixels whose source is keyColour, from now on; without it they copy (spanWrite gets the
// keyed member for the depth, or the copy span member; pixelWrite is not touched). Result 0;
// without a page, as SelectWriteOp.
void SelectSpanKeying(uint8_t on, uint32_t keyColour);

}  // namespace karn

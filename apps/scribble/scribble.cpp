#include "apps/scribble/scribble.h"

#include "lib/console/console.h"
#include "lib/graph/colours.h"
#include "lib/graph/display_mode.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/lines.h"
#include "lib/graph/mouse.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/pixel_transfers.h"
#include "lib/graph/seed_fill.h"
#include "lib/runtime/exit_chain.h"
#include "lib/runtime/real48.h"
#include "lib/runtime/text_output.h"

namespace karn {

ScreenPoint PointerPosition = {0, 0};
ScreenPoint LastPoint = {0, 0};
bool StrokeActive = false;
uint32_t DrawingColour = 0;

namespace {

// The row between the drawing area and the band belongs to neither.
uint32_t DividingRow() {
  return static_cast<uint32_t>(QueryMaxY() - kBandHeight);
}
bool InDrawingArea(uint16_t y) {
  return y < DividingRow();
}
bool InBand(uint16_t y) {
  return y > DividingRow();
}

void MovePointer(uint16_t x, uint16_t y) {
  if (IsLeftButtonDown() && InDrawingArea(y)) {
    DrawPointer(PointerPosition.x, PointerPosition.y);
    if (StrokeActive) {
      SelectDrawColour(DrawingColour);
      SelectWriteOp(Copy);
      DrawLine(LastPoint.x, LastPoint.y, x, y);
      SelectWriteOp(Xor);
    }
    DrawPointer(x, y);
    LastPoint = ScreenPoint{x, y};
    StrokeActive = true;
  } else {
    StrokeActive = false;
    DrawPointer(PointerPosition.x, PointerPosition.y);
    DrawPointer(x, y);
  }
  PointerPosition = ScreenPoint{x, y};
}

}  // namespace

void DrawColourBand() {
  const double step = CutToReal48(static_cast<double>(QueryMaxColour()) /
                                  static_cast<double>(static_cast<uint32_t>(QueryMaxX())));
  double colour = 0.0;
  for (int32_t x = 0; x <= QueryMaxX(); ++x) {
    SelectDrawColour(static_cast<uint32_t>(colour));
    DrawLine(x, QueryMaxY() - kBandHeight, x, QueryMaxY());
    colour = CutToReal48(colour + step);
  }
}

void PaintLoop() {
  do {
    const auto x = static_cast<uint16_t>(ReadMouseX());
    const auto y = static_cast<uint16_t>(ReadMouseY());
    if (x != PointerPosition.x || y != PointerPosition.y) MovePointer(x, y);
    if (IsLeftButtonDown() && InBand(y)) {
      DrawPointer(x, y);
      DrawingColour = ReadPixel(x, y);
      DrawPointer(x, y);
    }
    if (IsRightButtonDown() && InDrawingArea(y)) {
      DrawPointer(x, y);
      SelectFillColour(DrawingColour);
      FillRegion(x, y);
      DrawPointer(x, y);
    }
  } while (!IsKeyWaiting());
}

void RunScribble() {
  StrokeActive = false;
  OpenGraphicsMode(640, 480, 8);
  if (QueryResult() != 0) {
    WriteLine("Required video mode is not supported..");
    Halt(kExitNormal);
  }
  SelectFillColour(StandardColours[15]);
  DrawColourBand();
  StartMouse();
  HideMousePointer();
  ConfineMouse(0, 0, QueryMaxX(), QueryMaxY());
  SelectWriteOp(Xor);
  MoveMouseTo(QueryMaxX() / 2, QueryMaxY() / 2);
  DrawPointer(PointerPosition.x, PointerPosition.y);
  DrawingColour = StandardColours[15];
  PaintLoop();
  (void)WaitKey();
  StopMouse();
  CloseGraphicsMode();
}

}  // namespace karn

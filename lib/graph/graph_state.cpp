#include "lib/graph/graph_state.h"
#include "lib/graph/mode_fields.h"

namespace karn {

int32_t ResultCode = 0;

int32_t ScreenWidth = 0;
int32_t ScreenHeight = 0;
uint16_t BitsPerPixel = 0;
int32_t BytesPerPixel = 0;
int32_t Pitch = 0;
int32_t PageBytes = 0;
uint32_t MaxColour = 0;
uint8_t* FrontPageAddress = nullptr;
uint8_t* BackPageAddress = nullptr;
uint8_t* ActivePageAddress = nullptr;
int32_t ActivePage = 0;
bool ModeWasSet = false;

uint32_t BackgroundColour = 0;
ViewportPoint ViewportOrigin = {0, 0};
ClipRectangle ClipWindow = {0, 0, 0, 0};
uint32_t DrawColour = 15;
uint32_t FillColour = 0;

int32_t QueryResult() {
  return ResultCode;
}

void SelectActivePage(int32_t page) {
  if (page == 0) {
    ActivePageAddress = FrontPageAddress;
  } else if (page == 1) {
    ActivePageAddress = BackPageAddress;
  }
  ActivePage = page;
  ResultCode = result::kSuccess;
}

int32_t QueryActivePage() {
  return ActivePage;
}

void SelectViewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t clip) {
  if (x2 <= x1 || y2 <= y1) {
    ResultCode = result::kBadArgument;
    return;
  }
  if (clip != 0) {
    ClipWindow.left = x1 > 0 ? x1 : 0;
    ClipWindow.top = y1 > 0 ? y1 : 0;
    ClipWindow.right = x2 < ScreenWidth ? x2 : ScreenWidth - 1;
    ClipWindow.bottom = y2 < ScreenHeight ? y2 : ScreenHeight - 1;
  } else {
    ClipWindow = ClipRectangle{0, 0, ScreenWidth - 1, ScreenHeight - 1};
  }
  ViewportOrigin = ViewportPoint{x1, y1};
  ResultCode = result::kSuccess;
}

void SelectBackgroundColour(uint32_t colour) {
  BackgroundColour = colour;
}

void SelectDrawColour(uint32_t colour) {
  DrawColour = colour;
}

void SelectFillColour(uint32_t colour) {
  FillColour = colour;
}

bool MaxColourForDepth(uint16_t bitsPerPixel, uint32_t* maxColour) {
  switch (bitsPerPixel) {
    case 8:
      *maxColour = 0xFF;
      return true;
    case 15:
      *maxColour = 0x7FFF;
      return true;
    case 16:
      *maxColour = 0xFFFF;
      return true;
    case 24:
    case 32:
      *maxColour = 0xFFFFFF;
      return true;
    default:
      return false;
  }
}

void RecordModeFields(int32_t width, int32_t height, uint16_t bitsPerPixel) {
  ScreenWidth = width;
  ScreenHeight = height;
  BitsPerPixel = bitsPerPixel;
  BytesPerPixel = (bitsPerPixel + 1) / 8;
  PageBytes = height * Pitch;
  MaxColourForDepth(bitsPerPixel, &MaxColour);
}

}  // namespace karn

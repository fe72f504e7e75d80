// Both pages saved on Alt+Tab and drawn back when the window is restored.

#include "lib/graph/page_images.h"

#include "lib/graph/graph_state.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/pixel_transfers.h"
#include "lib/runtime/heap.h"

namespace karn {

uint8_t* SavedPageImages[2] = {nullptr, nullptr};

namespace {

// The images hold the pages as the program left the screen, not only as an Alt+Tab found them.
bool pagesLeftKept = false;

void SwitchToOtherPage() {
  SelectActivePage(QueryActivePage() ^ 1);
}

void CaptureBothPages() {
  CaptureImage(0, 0, QueryMaxX(), QueryMaxY(), SavedPageImages[0]);
  SwitchToOtherPage();
  CaptureImage(0, 0, QueryMaxX(), QueryMaxY(), SavedPageImages[1]);
  SwitchToOtherPage();
}

}  // namespace

void FreeSavedPageImages() {
  pagesLeftKept = false;
  if (SavedPageImages[0] == nullptr) return;
  FreeMemory(SavedPageImages[0]);
  FreeMemory(SavedPageImages[1]);
  SavedPageImages[0] = SavedPageImages[1] = nullptr;
}

void SaveBothPages() {
  FreeSavedPageImages();
  const size_t bytes = static_cast<size_t>(PageBytes) + kImageHeaderBytes;
  SavedPageImages[0] = static_cast<uint8_t*>(GetMemory(bytes));
  SavedPageImages[1] = static_cast<uint8_t*>(GetMemory(bytes));
  CaptureBothPages();
}

// An Alt+Tab need not switch away (it reaches the program where nothing takes it): what is
// drawn between it and the loss of the screen is in the pages to come back.
void KeepPagesAsLeft() {
  if (SavedPageImages[0] == nullptr) return;
  CaptureBothPages();
  pagesLeftKept = true;
}

bool PagesLeftAreKept() {
  return pagesLeftKept;
}

// The images replace what the pages hold, whatever write operation the program selected.
void RestoreBothPages() {
  const PixelRoutines selected = PixelRoutineTable;
  SelectWriteOp(Copy);
  DrawImage(0, 0, SavedPageImages[0]);
  SwitchToOtherPage();
  DrawImage(0, 0, SavedPageImages[1]);
  SwitchToOtherPage();
  PixelRoutineTable = selected;
  FreeSavedPageImages();
}

}  // namespace karn

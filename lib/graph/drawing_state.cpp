// Drawing disabled while the program is switched away, and enabled again.

#include "lib/graph/drawing_state.h"

#include "lib/graph/graph_state.h"
#include "lib/graph/pixel_routines.h"
#include "lib/graph/routine_installation.h"

namespace karn {
namespace {

PixelRoutines savedRoutines = {};
uint8_t* savedActivePage = nullptr;
// A loss of activation can come again before the window is activated (from inside the
// wait); the second save must not put the stubs aside in place of the routines, and an
// activation without a loss before it must not install a table that was never saved.
bool stateSaved = false;

}  // namespace

void SaveDrawingState() {
  if (stateSaved) return;
  savedRoutines = PixelRoutineTable;
  savedActivePage = ActivePageAddress;
  stateSaved = true;
}

void DisableDrawing() {
  InstallNotInitialisedStubs();
  ActivePageAddress = nullptr;
}

void RestoreDrawingState() {
  if (!stateSaved) return;
  PixelRoutineTable = savedRoutines;
  ActivePageAddress = savedActivePage;
  stateSaved = false;
}

bool DrawingStateSaved() {
  return stateSaved;
}

void ForgetDrawingState() {
  stateSaved = false;
}

}  // namespace karn

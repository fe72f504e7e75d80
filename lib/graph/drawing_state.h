#pragma once
// Drawing disabled while the program is switched away, and enabled again
// (drawing_state.cpp).

namespace karn {

// The six routine slots and ActivePageAddress put aside, stubs and no page in their place,
// and put back. A state already put aside is not overwritten by a second save, and a
// restore with nothing put aside changes nothing.
void SaveDrawingState();
void DisableDrawing();
void RestoreDrawingState();
// Whether a state is put aside (drawing is disabled).
bool DrawingStateSaved();
// Forgets a state put aside (the mode it belongs to was closed).
void ForgetDrawingState();

}  // namespace karn

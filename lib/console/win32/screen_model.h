#pragma once
// The Windows back end's own screen state and start-up steps: the attribute last applied,
// the cursor copy the line editor's echo works from, and the exit procedure. Private to
// lib/console/win32.

#include <cstdint>

namespace karn {

// Copy of CurrentAttribute made by ApplyAttribute; the fill attribute of ScrollTextWindowUp.
extern uint8_t AppliedAttribute;

struct CellPosition {
  int32_t column = 0;
  int32_t row = 0;
};

// The cursor position WriteToWindow works from and leaves, 0-based absolute.
extern CellPosition CursorCopy;

// When true, WriteToWindow starts from CursorCopy and every console read refreshes it; the
// exit procedure sets it false.
extern bool KeepCursorCopy;

// CurrentAttribute = the console's attribute (low byte), then ApplyAttribute.
void ReadConsoleAttribute();
// ScreenColumns and ScreenRows from the screen buffer's size.
void ReadScreenSize();
// ScreenMode: 1 for a 40-column buffer, else 3; plus 0x100 above 25 rows.
void DetectScreenMode();

// The module's exit procedure: cursor and attribute settled, break handler removed, the
// exit procedure it replaced put back.
void ConsoleExitProcedure();

}  // namespace karn

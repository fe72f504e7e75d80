#pragma once
// OS/2 flavour only (karn_console_os2): what the OS/2 back end of the console module has
// beyond the module interface (lib/console/console.h): text modes, the cursor in the window
// (MoveCursor, the position queries, hiding and showing it) and ClearWindow. A Win32-flavour
// program does not link these.

#include <cstdint>

#include "lib/console/console.h"

namespace karn {

// Sets a text mode (mode number in the low byte, 0x100 for more than 25 rows), then clears
// the screen in the start-up attribute with the window reset.
void SetTextMode(uint16_t mode);

// Moves the cursor to a 1-based cell of the window; 0 or a cell outside the window is
// ignored.
void MoveCursor(uint8_t column, uint8_t row);

// The cursor's 1-based column and row in the window.
uint8_t GetCursorColumn();
uint8_t GetCursorRow();

// Clears the window in CurrentAttribute and puts the cursor at its top-left cell.
void ClearWindow();

// Hides the cursor, remembering its attribute (hiding twice keeps the first one).
void HideTextCursor();

// Shows the cursor again with the remembered attribute.
void RestoreTextCursor();

}  // namespace karn

#pragma once
// Win32 flavour only (karn_console_win32): what the Windows back end of the console module
// has beyond the module interface (lib/console/console.h). An OS/2-flavour program does not
// link these.
//
// Output: ordinary program output goes unchanged to the standard output handle, where the
// console processes control characters and wraps at the end of the buffer line;
// WriteToWindow (the line editor's echo) keeps text inside the text window.
//
// Keys come from the console, or, while a graphics mode is open, from its window
// (IsKeyWaiting and WaitKey of lib/console/console.h serve both). The back end's own state
// (the reader thread, the key queue, the window key buffer) is private to the library.

#include <atomic>
#include <cstdint>

#include "lib/console/console.h"

namespace karn {

// --- Screen model ---

// Low 8 bits of the console screen buffer's width and height.
extern uint8_t ScreenColumns;
extern uint8_t ScreenRows;

// The console's text attribute becomes CurrentAttribute.
void ApplyAttribute();

// The console cursor, 0-based absolute (the low 16 bits of each are used).
void SetCursorCell(int32_t column, int32_t row);
void GetCursorCell(int32_t& column, int32_t& row);

// --- Break handler ---

// When true, Ctrl+C and Ctrl+Break print "^C" and a line end and the program goes on; when
// false the process ends.
extern std::atomic<bool> CatchBreak;

}  // namespace karn

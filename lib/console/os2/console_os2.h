#pragma once
// What the OS/2 back end of the console module has beyond the module interface
// (lib/console/console.h): the video mode record, the attribute found at start-up, the
// cursor shape to restore, the pending second code of an extended key, and the operations
// that only this back end carries (ClearWindow, MoveCursor, HideTextCursor,
// RestoreTextCursor, cursor position queries).

#include <cstdint>

#include "lib/console/console.h"
#include "lib/runtime/text_channel.h"
#include "platform/os2/viocalls.h"

namespace karn {

// The video mode record; its `col` and `row` are the screen's columns and rows.
extern os2::VIOMODEINFO ScreenModeInfo;

// Attribute found under the cursor at start-up, bit 7 (blink) cleared.
extern uint8_t StartupAttribute;

// Cursor attribute that RestoreTextCursor puts back (0: visible).
extern uint16_t SavedCursorAttribute;

// Second code of an extended key not yet handed out; 0 when there is none.
extern uint8_t PendingKeyCode;

// Extended codes that the keyboard reports with the character 224 for the separate grey
// keys: Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del, and Ctrl with Left, Right,
// End, PgDn, Home, PgUp, Up, Down.
inline constexpr uint8_t GrayKeyCodes[] = {71, 72,  73,  75,  77,  79,  80,  81,  82,
                                           83, 115, 116, 117, 118, 119, 132, 141, 145};

// ScreenModeInfo from the video mode, and ScreenMode from it.
void ReadScreenMode();

// Sets a text mode (mode number in the low byte, 0x100 for more than 25 rows), then clears
// the screen in the start-up attribute with the window reset.
void SetTextMode(uint16_t mode);

// StartupAttribute and CurrentAttribute from the cell under the cursor.
void ReadStartupAttribute();

// The standard output channel's write callback: every character through WriteToWindow.
uint32_t ConsoleWriteCallback(TextChannel& channel, const char* source, uint32_t count,
                              uint32_t& written);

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

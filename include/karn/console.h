#pragma once
/// @file
/// The console module: the text window, colours, the cursor, keys and line input. A program
/// calls StartConsoleModule after StartRuntime.
///
/// Both flavours offer the module interface (lib/console/console.h). Each flavour's back end
/// adds a few operations of its own, in its own header; a program calls only those of the
/// flavour it links, as the other flavour's are not in its archive (a call is an undefined
/// reference when it links):
///   - OS/2 flavour only (karn-os2, Karn::os2, Karn::console_os2):
///     lib/console/os2/console_os2.h: SetTextMode, MoveCursor, GetCursorColumn,
///     GetCursorRow, ClearWindow, HideTextCursor, RestoreTextCursor.
///   - Win32 flavour only (karn-win32, Karn::win32, Karn::console_win32):
///     lib/console/win32/console_win32.h: ScreenColumns, ScreenRows, ApplyAttribute,
///     SetCursorCell, GetCursorCell, CatchBreak.

#include "karn/runtime.h"  // first: it tells a compiler without C++20 so
#if __cplusplus >= 202002L
#include "lib/console/console.h"
#include "lib/console/os2/console_os2.h"
#include "lib/console/win32/console_win32.h"
#endif

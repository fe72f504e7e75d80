#pragma once
/// @file
/// The console module: the text window, colours, the cursor, keys and line input, for both
/// flavours (the OS/2 back end's ClearWindow, MoveCursor, ...; the Windows back end's
/// console and graphics-window key paths). A program calls StartConsoleModule after
/// StartRuntime.

#include "karn/runtime.h"
#include "lib/console/console.h"
#include "lib/console/os2/console_os2.h"
#include "lib/console/win32/console_win32.h"

#pragma once
// The OS/2 back end's own state and start-up steps: the video mode record, the attribute
// found at start-up, the cursor shape to restore, the pending second code of an extended
// key, and the standard output channel's write callback. Private to lib/console/os2.

#include <cstdint>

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

// StartupAttribute and CurrentAttribute from the cell under the cursor.
void ReadStartupAttribute();

// The standard output channel's write callback: every character through WriteToWindow.
uint32_t ConsoleWriteCallback(TextChannel& channel, const char* source, uint32_t count,
                              uint32_t& written);

}  // namespace karn

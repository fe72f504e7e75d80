#pragma once
// Private to user32: the thread's message queue (user32_queue.cpp), as the window table and
// the device input fill and empty it.

#include <cstdint>

#include "platform/win32/user32.h"
#include "platform/win32/user32_keys.h"

namespace win32::user32_detail {

// Appends a message to the queue; `characters` are what TranslateMessage makes of a key-down.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
          const keyboard::KeyCharacters& characters = {});
// Gives the last message, when it is a key-down not yet read, these characters in place of
// its own; false when the last message is none such.
bool SetCharactersOfUnreadKeyDown(const keyboard::KeyCharacters& characters);
// Drops the last message when it is a pointer move: moves not yet read merge into the latest.
void DropUnreadPointerMove();
// Drops every message for the window (it is being destroyed).
void ForgetMessagesOf(HWND window);

}  // namespace win32::user32_detail

#pragma once
// The graphics window's procedure and what it calls: key messages into key codes for
// WindowKeyBuffer, the mouse-button flags, drawing disabled while the program is switched
// away, both pages saved on Alt+Tab and drawn back when the window is restored, close
// requests refused, and fresh display objects once the window is destroyed.
//
// Runs on the main thread only, inside the message calls it makes (the key test and key
// wait, WaitUntilReactivated, and the window and DirectDraw calls of a mode set).

#include <cstdint>

#include "platform/win32/user32.h"

namespace karn {

// The program owns the screen. False from an Alt+Tab save or a loss of activation until the
// window is activated again.
extern bool AppActive;

// Set by the button-down messages, cleared by the button-up messages.
extern bool LeftButtonDown;
extern bool RightButtonDown;
extern bool MiddleButtonDown;

// The procedure of the window class "KARN_GRAPH". Handled messages answer 0 and are not
// passed on; the others go to DefWindowProcA.
win32::LRESULT GraphicsWindowProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                  win32::LPARAM lParam);

// The key codes of a key-down: 0 and a second code for Esc, Alt, the cursor block and
// F1 to F12; nothing for other keys (their characters come as WM_CHAR). Ctrl+Break halts.
void TranslateKeyDown(uint8_t virtualKey);

// Appends a code to WindowKeyBuffer while it holds fewer than 63; Ctrl+C (3) halts.
void PushKeyByte(uint8_t code);

// Ends the program with exit code 255, the mode left open.
[[noreturn]] void HaltOnBreak();

// Gets, translates and dispatches messages until AppActive is true; a quit message does not
// end the wait.
void WaitUntilReactivated();

}  // namespace karn

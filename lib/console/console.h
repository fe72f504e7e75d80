#pragma once
// The console module: a text window on the screen with a colour attribute, a writer that
// keeps text inside the window (wrapping at its right edge, scrolling it), key codes (an
// extended key gives 0 and then its second code), and edited input lines for the program's
// standard text input.
//
// This is the interface both back ends offer. Each back end is one flavour library:
// karn_console_os2 (the OS/2 video and keyboard services, lib/console/os2/) and
// karn_console_win32 (the Win32 console, lib/console/win32/). The line editor and the read
// callback (line_editor.cpp) are shared and written over the back end's WaitKey and
// WriteToWindow. What only one back end has is declared in its own header
// (lib/console/os2/console_os2.h, lib/console/win32/console_win32.h).

#include <cstdint>

#include "lib/runtime/text_channel.h"

namespace karn {

// --- Screen model ---

// Text mode word: 40- or 80-column mode number, plus 0x100 when the screen has more than 25
// rows.
extern uint16_t ScreenMode;

// The text window: low byte column, high byte row, 0-based absolute cells, both inclusive.
extern uint16_t WindowTopLeft;
extern uint16_t WindowBottomRight;

inline uint8_t WindowLeft() {
  return static_cast<uint8_t>(WindowTopLeft & 0xFF);
}
inline uint8_t WindowTop() {
  return static_cast<uint8_t>(WindowTopLeft >> 8);
}
inline uint8_t WindowRight() {
  return static_cast<uint8_t>(WindowBottomRight & 0xFF);
}
inline uint8_t WindowBottom() {
  return static_cast<uint8_t>(WindowBottomRight >> 8);
}

// Colour attribute of output: low 4 bits foreground, high 4 bits background.
extern uint8_t CurrentAttribute;

// --- Start-up and text channels ---

// The module's start-up; runs once before the program's main body.
void StartConsoleModule();

// Connects a standard text channel to the console (device name, flags, read and write
// callbacks).
void ConnectTextFile(TextChannel& channel);

// The window becomes the whole screen.
void ResetWindow();

// --- Output ---

// Writes `count` characters inside the text window: CR, LF and backspace move, other
// characters are placed and wrap at the window's right edge; the window scrolls up when
// the text runs past its bottom.
void WriteToWindow(uint32_t count, const char* text);

// Scrolls the text window up by one line; the bottom line becomes blank.
void ScrollTextWindowUp();

// --- Keyboard ---

// Is a key code available? Never waits.
bool IsKeyWaiting();

// The next key code, waiting for one.
uint8_t WaitKey();

// --- Line input (shared by both back ends) ---

// A line being edited or handed out: a length byte and up to 255 characters.
struct InputLineBuffer {
  uint8_t length = 0;
  char characters[255] = {};
};

// Longest line a user can type (CR and LF follow it).
constexpr uint8_t kMaxTypedLine = 253;

extern InputLineBuffer InputLine;

// When true, Ctrl+Z (26) ends an input line like Enter.
extern bool EndLineOnCtrlZ;

// Reads one line from the keyboard into InputLine with echo: Backspace removes the last
// character, Esc erases the line, Enter (13 or 10) ends it with CR LF; extended keys and
// other control keys are ignored.
void EditInputLine();

// The standard input channel's read callback: hands out the characters of the current line
// and edits a new one when it is used up. Always answers 0.
uint32_t ConsoleReadCallback(TextChannel& channel, char* destination, uint32_t count,
                             uint32_t& delivered);

}  // namespace karn

#pragma once
// kernel32 console services: the screen buffer behind the standard output handle and the
// input buffer behind the standard input handle, on the console device (console_device.h):
// the real terminal in a program, a fake in tests.
//
// One screen buffer, as large as the device's screen, and one input buffer. The console
// services take the process's standard handles: GetStdHandle(STD_OUTPUT_HANDLE) or
// STD_ERROR_HANDLE for the screen buffer, STD_INPUT_HANDLE for the input; any other handle
// fails with ERROR_INVALID_HANDLE. When the device's output is no console (standard output is
// a pipe or a file) there is no screen buffer: the screen buffer services fail with
// ERROR_INVALID_HANDLE on every handle, and WriteFile writes to standard output unchanged.
//
// Output. With ENABLE_PROCESSED_OUTPUT, BEL rings, BS moves left (not past column 0), TAB
// moves to the next multiple of 8 writing blanks, LF goes to the start of the next line and
// CR to the start of this one; every other character is placed at the cursor in the current
// attribute. With ENABLE_WRAP_AT_EOL_OUTPUT a character written in the last column moves the
// cursor to the start of the next line at once (the buffer scrolls up at its bottom), so
// that what comes next, a read's echo too, starts there. Without it, characters past the
// last column overwrite that column. Once SetConsoleActiveScreenBuffer has been called on the
// standard output handle, WriteFile on that handle is console output too, as on a console.
//
// Input. Key records for every key the device reports (a key-down record and then its
// key-up record), mouse records while the input mode has ENABLE_MOUSE_INPUT (the device is
// asked for mouse reports then). WaitForSingleObject (synch.h) on the input handle waits
// until a record can be read.

#include <cstdint>

#include "platform/win32/types.h"

namespace win32 {

using SHORT = int16_t;
using WCHAR = uint16_t;
using CHAR = char;

struct COORD {
  SHORT X;
  SHORT Y;
};

struct SMALL_RECT {
  SHORT Left;
  SHORT Top;
  SHORT Right;
  SHORT Bottom;
};

struct CHAR_INFO {
  union {
    WCHAR UnicodeChar;
    CHAR AsciiChar;
  } Char;
  WORD Attributes;
};

struct CONSOLE_SCREEN_BUFFER_INFO {
  COORD dwSize;
  COORD dwCursorPosition;
  WORD wAttributes;
  SMALL_RECT srWindow;
  COORD dwMaximumWindowSize;
};

struct KEY_EVENT_RECORD {
  BOOL bKeyDown;
  WORD wRepeatCount;
  WORD wVirtualKeyCode;
  WORD wVirtualScanCode;
  union {
    WCHAR UnicodeChar;
    CHAR AsciiChar;
  } uChar;
  DWORD dwControlKeyState;
};

struct MOUSE_EVENT_RECORD {
  COORD dwMousePosition;
  DWORD dwButtonState;
  DWORD dwControlKeyState;
  DWORD dwEventFlags;
};

struct WINDOW_BUFFER_SIZE_RECORD {
  COORD dwSize;
};

struct FOCUS_EVENT_RECORD {
  BOOL bSetFocus;
};

struct INPUT_RECORD {
  WORD EventType;
  union {
    KEY_EVENT_RECORD KeyEvent;
    MOUSE_EVENT_RECORD MouseEvent;
    WINDOW_BUFFER_SIZE_RECORD WindowBufferSizeEvent;
    FOCUS_EVENT_RECORD FocusEvent;
  } Event;
};

// INPUT_RECORD::EventType
constexpr WORD KEY_EVENT = 0x0001;
constexpr WORD MOUSE_EVENT = 0x0002;
constexpr WORD WINDOW_BUFFER_SIZE_EVENT = 0x0004;
constexpr WORD MENU_EVENT = 0x0008;
constexpr WORD FOCUS_EVENT = 0x0010;

// dwControlKeyState
constexpr DWORD RIGHT_ALT_PRESSED = 0x0001;
constexpr DWORD LEFT_ALT_PRESSED = 0x0002;
constexpr DWORD RIGHT_CTRL_PRESSED = 0x0004;
constexpr DWORD LEFT_CTRL_PRESSED = 0x0008;
constexpr DWORD SHIFT_PRESSED = 0x0010;
constexpr DWORD NUMLOCK_ON = 0x0020;
constexpr DWORD SCROLLLOCK_ON = 0x0040;
constexpr DWORD CAPSLOCK_ON = 0x0080;
constexpr DWORD ENHANCED_KEY = 0x0100;

// MOUSE_EVENT_RECORD::dwButtonState (low word) and dwEventFlags
constexpr DWORD FROM_LEFT_1ST_BUTTON_PRESSED = 0x0001;
constexpr DWORD RIGHTMOST_BUTTON_PRESSED = 0x0002;
constexpr DWORD FROM_LEFT_2ND_BUTTON_PRESSED = 0x0004;
constexpr DWORD MOUSE_MOVED = 0x0001;
constexpr DWORD DOUBLE_CLICK = 0x0002;
constexpr DWORD MOUSE_WHEELED = 0x0004;
// The wheel's turn is the signed high word of dwButtonState, in these units.
constexpr int WHEEL_DELTA = 120;

// Console input modes
constexpr DWORD ENABLE_PROCESSED_INPUT = 0x0001;
constexpr DWORD ENABLE_LINE_INPUT = 0x0002;
constexpr DWORD ENABLE_ECHO_INPUT = 0x0004;
constexpr DWORD ENABLE_WINDOW_INPUT = 0x0008;
constexpr DWORD ENABLE_MOUSE_INPUT = 0x0010;

// Console output modes
constexpr DWORD ENABLE_PROCESSED_OUTPUT = 0x0001;
constexpr DWORD ENABLE_WRAP_AT_EOL_OUTPUT = 0x0002;

// The modes a console starts with. Mouse input starts off, so that the terminal sends no
// mouse reports before a program asks for them.
constexpr DWORD kInitialInputMode = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
constexpr DWORD kInitialOutputMode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;

// --- Screen buffer ---

// Makes the buffer the one shown; on the standard output handle it also makes WriteFile on
// that handle console output.
BOOL SetConsoleActiveScreenBuffer(HANDLE output);

// Buffer size, cursor, attribute; the window is the whole buffer.
BOOL GetConsoleScreenBufferInfo(HANDLE output, CONSOLE_SCREEN_BUFFER_INFO* info);

// The attribute of characters written from now on (low byte: PC colour attribute).
BOOL SetConsoleTextAttribute(HANDLE output, WORD attribute);

// Fails with ERROR_INVALID_PARAMETER for a cell outside the buffer.
BOOL SetConsoleCursorPosition(HANDLE output, COORD position);

// Input mode on the input handle, output mode on the output handle.
BOOL GetConsoleMode(HANDLE console, DWORD* mode);
BOOL SetConsoleMode(HANDLE console, DWORD mode);

// Writes `count` characters at the cursor as the output mode says; `written` receives the
// count written (all of them, on success).
BOOL WriteConsoleA(HANDLE output, const void* buffer, DWORD count, DWORD* written, void* reserved);

// Moves the cells of `scroll` (clipped to the buffer) so that its top-left cell lands on
// `destination`, and fills the cells of `scroll` that nothing moved into with `fill`. Only
// cells inside `clip` change (the whole buffer when `clip` is null).
BOOL ScrollConsoleScreenBufferA(HANDLE output, const SMALL_RECT* scroll, const SMALL_RECT* clip,
                                COORD destination, const CHAR_INFO* fill);

// --- Input buffer ---

// Reads up to `length` records, waiting until there is at least one; `read` receives the
// count. Fails at once, taking nothing, on a thread that TerminateThread has ended.
BOOL ReadConsoleInputA(HANDLE input, INPUT_RECORD* records, DWORD length, DWORD* read);

// Drops every record not yet read, and whatever the device holds that has not become one.
// When the input comes from a pipe or a file, drops nothing and fails with
// ERROR_INVALID_HANDLE, as for a handle that is no console's.
BOOL FlushConsoleInputBuffer(HANDLE input);

// The number of buttons of the console's mouse.
BOOL GetNumberOfConsoleMouseButtons(DWORD* buttons);

// --- Between the console and the rest of kernel32 ---

// Whether a handle is the console input, or the screen buffer (there is none while the
// device's output is no console).
bool IsConsoleInputHandle(HANDLE handle);
bool IsConsoleOutputHandle(HANDLE handle);

// Waits until an input record can be read (WaitForSingleObject on the input handle):
// WAIT_OBJECT_0, WAIT_TIMEOUT, or WAIT_FAILED on a thread that TerminateThread has ended.
DWORD WaitForConsoleInput(DWORD timeoutMs);

// Wakes a thread waiting for console input, so that it looks again (TerminateThread).
void WakeConsoleInputWaiters();

// Presents what was written to the screen buffer and not shown yet; called before a thread
// blocks in a wait.
void PresentConsoleScreen();

}  // namespace win32

#pragma once
// The Windows back end of the console module: what it has beyond the module interface
// (lib/console/console.h).
//
// Output: ordinary program output goes unchanged to the standard output handle, where the
// console processes control characters and wraps at the end of the buffer line;
// WriteToWindow (the line editor's echo) keeps text inside the text window.
//
// Keys come from one of two sources. Console path: ConsoleReaderThread reads console input
// records, turns key presses into key codes in KeyQueue and keeps the console mouse state.
// Window path: while GraphicsActive, key codes come from WindowKeyBuffer, which the graphics
// window procedure fills while IsKeyWaiting and WaitKey pump the thread's window messages
// (ThreadMessageQueue, lib/console/win32/window_messages.h).
//
// Threads: the main thread uses the key operations and the line editor; the reader thread
// is the only producer of console key codes and console mouse state; the system's
// control-handler thread runs OnConsoleBreak.

#include <atomic>
#include <cstdint>

#include "lib/console/console.h"
#include "platform/win32/types.h"

namespace karn {

// --- Screen model ---

// Low 8 bits of the console screen buffer's width and height.
extern uint8_t ScreenColumns;
extern uint8_t ScreenRows;

// Copy of CurrentAttribute made by ApplyAttribute; the fill attribute of ScrollTextWindowUp.
extern uint8_t AppliedAttribute;

struct CellPosition {
  int32_t column = 0;
  int32_t row = 0;
};

// The cursor position WriteToWindow works from and leaves, 0-based absolute.
extern CellPosition CursorCopy;

// When true, WriteToWindow starts from CursorCopy and every console read refreshes it; the
// exit procedure sets it false.
extern bool KeepCursorCopy;

// AppliedAttribute = CurrentAttribute, and the console's text attribute with it.
void ApplyAttribute();
// CurrentAttribute = the console's attribute (low byte), then ApplyAttribute.
void ReadConsoleAttribute();
// ScreenColumns and ScreenRows from the screen buffer's size.
void ReadScreenSize();
// ScreenMode: 1 for a 40-column buffer, else 3; plus 0x100 above 25 rows.
void DetectScreenMode();

// The console cursor, 0-based absolute (the low 16 bits of each are used).
void SetCursorCell(int32_t column, int32_t row);
void GetCursorCell(int32_t& column, int32_t& row);

// The module's exit procedure: cursor and attribute settled, break handler removed, the
// exit procedure it replaced put back.
void ConsoleExitProcedure();

// --- Console key input ---

enum ConsoleInputKind : uint8_t { KeyboardInput = 1, MouseInput = 2 };

// Identifier and handle of ConsoleReaderThread; 0 and null when none runs.
extern std::atomic<uint32_t> ReaderThreadId;
extern win32::HANDLE ReaderThreadHandle;
// The standard input handle, taken when the thread is created.
extern win32::HANDLE ReaderInputHandle;

extern std::atomic<bool> KeyboardEventsOn;
extern std::atomic<bool> MouseEventsOn;

// Console key codes, first in, first out: stored at index KeyCount, handed out from index 0.
// An extended key is stored as 0 and then its scan code. A key is refused while 14 or more
// codes are stored, so KeyCount is at most 15. Changed under a lock of the module's; a
// store of a key and a take of a code are each indivisible to the other thread.
constexpr uint32_t kKeyQueueSize = 16;
constexpr uint32_t kKeyQueueRefuseAt = 14;
extern uint8_t KeyQueue[kKeyQueueSize];
extern std::atomic<uint32_t> KeyCount;

// Counting semaphore "KbdSemaphore" (0 at first, at most 256), released once per stored key:
// it only wakes WaitKey, which then looks at KeyCount.
extern win32::HANDLE KeySemaphore;
constexpr win32::LONG kKeySemaphoreMaximum = 256;

// Console mouse cell (column and row, each times 8) and buttons, written by the reader.
extern std::atomic<int32_t> ConsoleMouseX;
extern std::atomic<int32_t> ConsoleMouseY;
extern std::atomic<bool> ConsoleLeftDown;
extern std::atomic<bool> ConsoleRightDown;
extern std::atomic<bool> ConsoleMiddleDown;

// Key translation. Scan codes are the console's virtual scan codes (PC set 1).
// Ctrl, left Shift, right Shift, Alt, Caps Lock, Num Lock, Scroll Lock: store nothing.
constexpr uint8_t ModifierScanCodes[] = {29, 42, 54, 56, 58, 69, 70};
// F1 to F10, Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del, and the extended codes
// of Ctrl with Left, Right, End, PgDn, Home, PgUp, Up and Down.
constexpr uint8_t ExtendedScanCodes[] = {59,  60,  61,  62,  63,  64,  65,  66, 67, 68,
                                         71,  72,  73,  75,  77,  79,  80,  81, 82, 83,
                                         115, 116, 117, 118, 119, 132, 141, 145};
// Characters that mark a key of ExtendedScanCodes as extended.
constexpr uint8_t ExtendedKeyCharacters[] = {0, 224};

// Turns the kind on and makes sure the reader thread runs (keyboard: KeyQueue emptied and
// KeySemaphore created unless open; mouse: the three buttons up).
void StartConsoleInput(ConsoleInputKind kind);
// Turns the kind off (keyboard: KeySemaphore closed); ends the reader when both are off.
void StopConsoleInput(ConsoleInputKind kind);
// Ends the reader thread: once this returns it has left its loop and takes no further input
// record.
void EndConsoleReader();

// The reader thread's routine: waits for console input records and handles them until
// ReaderThreadId is no longer its own identifier.
win32::DWORD ConsoleReaderThread(void* parameter);

// --- Window key input (main thread only) ---

// A graphics mode is open and its window exists; set and cleared by the display mode
// operations of the graphics library.
extern bool GraphicsActive;

// Key codes from the graphics window procedure, first in, first out; at most 63.
constexpr int32_t kWindowKeyBufferSize = 64;
extern uint8_t WindowKeyBuffer[kWindowKeyBufferSize];
extern int32_t WindowKeyCount;

// --- Break handler ---

// When true, Ctrl+C and Ctrl+Break print "^C" and a line end and the program goes on; when
// false the process ends.
extern std::atomic<bool> CatchBreak;

// The console control handler (control type not looked at).
win32::BOOL OnConsoleBreak(win32::DWORD controlType);

}  // namespace karn

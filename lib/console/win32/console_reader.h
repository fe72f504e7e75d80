#pragma once
// The console path of the Windows back end's key input: ConsoleReaderThread reads console
// input records, turns key presses into key codes in KeyQueue and keeps the console mouse
// state; the reader thread is the only producer of both. Private to the console module and
// the graphics library's mouse.

#include <atomic>
#include <cstdint>

#include "platform/win32/types.h"

namespace karn {

enum ConsoleInputKind : uint8_t { KeyboardInput = 1, MouseInput = 2 };

// Identifier and handle of ConsoleReaderThread; 0 and null when none runs.
extern std::atomic<uint32_t> ReaderThreadId;
extern win32::HANDLE ReaderThreadHandle;
// The standard input handle, taken when the thread is created.
extern win32::HANDLE ReaderInputHandle;

extern std::atomic<bool> KeyboardEventsOn;
extern std::atomic<bool> MouseEventsOn;

// Console key codes, first in, first out: stored at index KeyCount, handed out from index 0.
// An extended key is stored as 0 and then its scan code. A key is not stored while 14 or
// more codes are (it is held until there is room), so KeyCount is at most 15. Changed under a
// lock of the module's; a store of a key and a take of a code are each indivisible to the
// other thread.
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

}  // namespace karn

#pragma once
// The key queue's operations (KeyQueue, KeyCount and KeySemaphore are declared with the
// reader's state in console_reader.h). Private to lib/console/win32.

#include <cstdint>
#include <mutex>

namespace karn {

// The lock that makes a store into KeyQueue and a take from it indivisible.
std::mutex& KeyLock();

// The key translation of one key record: stores the key's codes in KeyQueue and releases
// KeySemaphore, or stores nothing (key up, modifier, keyboard input off). A key that finds
// KeyQueue full, or keys held before it, is held, and enters KeyQueue in its turn as the
// program takes keys.
void StoreConsoleKey(bool keyDown, uint8_t scanCode, uint8_t character, uint32_t controlKeyState);

// Takes the first code of KeyQueue (then held keys move in where there is room); false when
// it is empty.
bool TakeConsoleKey(uint8_t& code);

// Waits, without using the processor, while the most keys that can be held are held and
// keyboard input is on, so that the reader leaves what follows in the console until the
// program takes keys; a wait that the reader's end cuts short comes back too. The caller
// looks again.
void WaitForKeyRoom();

// Wakes WaitForKeyRoom: keyboard input was turned off.
void KeyRoomChanged();

// With KeyLock held: KeyQueue becomes empty, and so do the held keys.
void EmptyKeyQueueLocked();

// Waits, without using the processor, until a code is in KeyQueue or keyboard input is on
// with its semaphore there to wait on; the caller looks again.
void WaitForKeySource();

// With KeyLock held: keyboard input was turned on; wakes WaitForKeySource.
void KeySourceStartedLocked();

}  // namespace karn

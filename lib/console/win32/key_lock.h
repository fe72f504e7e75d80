#pragma once
// The lock that makes a store into KeyQueue and a take from it indivisible. Private to
// lib/console/win32.

#include <cstdint>
#include <mutex>

namespace karn {

std::mutex& KeyLock();

// Takes the first code of KeyQueue; false when it is empty.
bool TakeConsoleKey(uint8_t& code);

// With KeyLock held: KeyQueue becomes empty.
void EmptyKeyQueueLocked();

// Waits, without using the processor, until a code is in KeyQueue or keyboard input is on
// with its semaphore there to wait on; the caller looks again.
void WaitForKeySource();

// With KeyLock held: keyboard input was turned on; wakes WaitForKeySource.
void KeySourceStartedLocked();

}  // namespace karn

// KeyQueue: the console key codes from the reader thread, and the key translation.

#include <algorithm>
#include <condition_variable>
#include <iterator>

#include "lib/console/win32/console_reader.h"
#include "lib/console/win32/console_win32.h"
#include "lib/console/win32/key_queue.h"
#include "platform/win32/console.h"
#include "platform/win32/synch.h"

namespace karn {

uint8_t KeyQueue[kKeyQueueSize] = {};
std::atomic<uint32_t> KeyCount{0};
win32::HANDLE KeySemaphore = nullptr;

namespace {

template <size_t N>
bool IsIn(const uint8_t (&table)[N], uint8_t value) {
  return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

// Released when KeyQueue gets room again after being full.
win32::HANDLE KeyRoomSemaphore() {
  static win32::HANDLE room =
      win32::CreateSemaphoreA(nullptr, 0, kKeySemaphoreMaximum, "KbdRoomSemaphore");
  return room;
}

// Called under KeyLock.
bool QueueFull() {
  return KeyboardEventsOn.load() && KeyCount.load() >= kKeyQueueRefuseAt;
}

// Called under KeyLock.
void Append(uint8_t code) {
  uint32_t count = KeyCount.load();
  KeyQueue[count] = code;
  KeyCount.store(count + 1);
}

}  // namespace

std::mutex& KeyLock() {
  static std::mutex& lock = *new std::mutex;  // the reader may outlive static destruction
  return lock;
}

void StoreConsoleKey(bool keyDown, uint8_t scanCode, uint8_t character, uint32_t controlKeyState) {
  if (!keyDown || IsIn(ModifierScanCodes, scanCode)) return;
  std::lock_guard<std::mutex> lock(KeyLock());
  // Checked under the lock: once StopConsoleInput has turned keyboard input off and closed
  // the semaphore, a key the reader was still translating is dropped.
  if (!KeyboardEventsOn.load() || KeyCount.load() >= kKeyQueueRefuseAt) return;
  const bool alt = (controlKeyState & (win32::RIGHT_ALT_PRESSED | win32::LEFT_ALT_PRESSED)) != 0;
  if ((IsIn(ExtendedScanCodes, scanCode) && IsIn(ExtendedKeyCharacters, character)) || alt) {
    Append(0);
    Append(scanCode);
  } else {
    Append(character);
  }
  // Past the maximum the release fails; the waiter is awake already then.
  win32::ReleaseSemaphore(KeySemaphore, 1, nullptr);
}

bool TakeConsoleKey(uint8_t& code) {
  std::lock_guard<std::mutex> lock(KeyLock());
  uint32_t count = KeyCount.load();
  if (count == 0) return false;
  code = KeyQueue[0];
  std::copy(KeyQueue + 1, KeyQueue + count, KeyQueue);
  KeyCount.store(count - 1);
  if (count == kKeyQueueRefuseAt) win32::ReleaseSemaphore(KeyRoomSemaphore(), 1, nullptr);
  return true;
}

void WaitForKeyRoom() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(KeyLock());
      if (!QueueFull()) return;
    }
    if (win32::WaitForSingleObject(KeyRoomSemaphore(), win32::INFINITE) == win32::WAIT_FAILED) {
      return;
    }
  }
}

void KeyRoomChanged() {
  win32::ReleaseSemaphore(KeyRoomSemaphore(), 1, nullptr);
}

void EmptyKeyQueueLocked() {
  const bool wasFull = KeyCount.load() >= kKeyQueueRefuseAt;
  KeyCount.store(0);
  if (wasFull) KeyRoomChanged();
}

namespace {

std::condition_variable& KeySourceChanged() {
  static std::condition_variable& changed = *new std::condition_variable;
  return changed;
}

}  // namespace

void WaitForKeySource() {
  std::unique_lock<std::mutex> lock(KeyLock());
  KeySourceChanged().wait(lock, [] {
    return KeyCount.load() > 0 || (KeyboardEventsOn.load() && KeySemaphore != nullptr);
  });
}

void KeySourceStartedLocked() {
  KeySourceChanged().notify_all();
}

}  // namespace karn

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

// A key's codes: one, or 0 and the scan code of an extended key.
struct KeyCodes {
  uint8_t count;
  uint8_t codes[2];
};

// Keys read while KeyQueue was full, oldest first: they enter it, in their order, as the
// program takes keys. The reader goes on reading meanwhile (the mouse records behind them);
// once kHeldKeysMaximum are held it leaves the rest in the console. Changed under KeyLock.
constexpr uint32_t kHeldKeysMaximum = 4096;
KeyCodes heldKeys[kHeldKeysMaximum];
uint32_t heldFirst = 0;
uint32_t heldCount = 0;

// Released when the held keys get room again after reaching their maximum.
win32::HANDLE KeyRoomSemaphore() {
  static win32::HANDLE room =
      win32::CreateSemaphoreA(nullptr, 0, kKeySemaphoreMaximum, "KbdRoomSemaphore");
  return room;
}

// Called under KeyLock.
bool HeldKeysFull() {
  return KeyboardEventsOn.load() && heldCount >= kHeldKeysMaximum;
}

// Called under KeyLock.
bool QueueHasRoom() {
  return KeyCount.load() < kKeyQueueRefuseAt;
}

// Called under KeyLock: the key's codes into KeyQueue, and one release of KeySemaphore.
void StoreLocked(const KeyCodes& key) {
  uint32_t count = KeyCount.load();
  for (uint8_t i = 0; i < key.count; ++i) KeyQueue[count + i] = key.codes[i];
  KeyCount.store(count + key.count);
  // Past the maximum the release fails; the waiter is awake already then.
  win32::ReleaseSemaphore(KeySemaphore, 1, nullptr);
}

// Called under KeyLock: held keys into KeyQueue while it has room.
void StoreHeldKeysLocked() {
  const bool wasFull = heldCount >= kHeldKeysMaximum;
  while (heldCount > 0 && QueueHasRoom()) {
    StoreLocked(heldKeys[heldFirst]);
    heldFirst = (heldFirst + 1) % kHeldKeysMaximum;
    --heldCount;
  }
  if (wasFull && heldCount < kHeldKeysMaximum) {
    win32::ReleaseSemaphore(KeyRoomSemaphore(), 1, nullptr);
  }
}

}  // namespace

std::mutex& KeyLock() {
  static std::mutex& lock = *new std::mutex;  // the reader may outlive static destruction
  return lock;
}

void StoreConsoleKey(bool keyDown, uint8_t scanCode, uint8_t character, uint32_t controlKeyState) {
  if (!keyDown || IsIn(ModifierScanCodes, scanCode)) return;
  const bool alt = (controlKeyState & (win32::RIGHT_ALT_PRESSED | win32::LEFT_ALT_PRESSED)) != 0;
  const KeyCodes key =
      (IsIn(ExtendedScanCodes, scanCode) && IsIn(ExtendedKeyCharacters, character)) || alt
          ? KeyCodes{2, {0, scanCode}}
          : KeyCodes{1, {character, 0}};
  std::lock_guard<std::mutex> lock(KeyLock());
  // Checked under the lock: once StopConsoleInput has turned keyboard input off and closed
  // the semaphore, a key the reader was still translating is dropped.
  if (!KeyboardEventsOn.load()) return;
  if (heldCount == 0 && QueueHasRoom()) {
    StoreLocked(key);
  } else if (heldCount < kHeldKeysMaximum) {
    heldKeys[(heldFirst + heldCount) % kHeldKeysMaximum] = key;
    ++heldCount;
  }
}

bool TakeConsoleKey(uint8_t& code) {
  std::lock_guard<std::mutex> lock(KeyLock());
  uint32_t count = KeyCount.load();
  if (count == 0) return false;
  code = KeyQueue[0];
  std::copy(KeyQueue + 1, KeyQueue + count, KeyQueue);
  KeyCount.store(count - 1);
  StoreHeldKeysLocked();
  return true;
}

void WaitForKeyRoom() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(KeyLock());
      if (!HeldKeysFull()) return;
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
  const bool wasFull = heldCount >= kHeldKeysMaximum;
  KeyCount.store(0);
  heldFirst = 0;
  heldCount = 0;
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

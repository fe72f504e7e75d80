// The console input buffer: records from the console device, the wait for them, and the
// end of a terminated thread's use of them.

#include <chrono>

#include "platform/win32/console.h"
#include "platform/win32/console_device.h"
#include "platform/win32/console_state.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernel_objects.h"
#include "platform/win32/synch.h"

namespace win32 {
namespace {

bool MouseInputOn() {
  std::lock_guard<std::mutex> lock(ConsoleScreenLock());
  return (ConsoleSettings().inputMode & ENABLE_MOUSE_INPUT) != 0;
}

bool Terminated() {
  std::lock_guard<std::mutex> lock(KernelLock());
  return CurrentThreadTerminatedLocked();
}

// The next record that the input mode lets through; never waits.
bool TakeWantedRecord(ConsoleDevice& console, INPUT_RECORD& record) {
  while (console.TakeRecord(record)) {
    if (record.EventType == MOUSE_EVENT && !MouseInputOn()) continue;
    return true;
  }
  return false;
}

}  // namespace

// By address only: a reader thread may still ask while the process ends and the standard
// handles' objects are gone.
bool IsConsoleInputHandle(HANDLE handle) {
  return handle == GetStdHandle(STD_INPUT_HANDLE);
}

DWORD WaitForConsoleInput(DWORD timeoutMs) {
  KernelWait wait;
  if (!wait.Entered()) return WAIT_FAILED;
  ConsoleDevice& console = CurrentConsoleDevice();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (Terminated()) return WAIT_FAILED;
    int32_t waitMs = -1;
    if (timeoutMs != INFINITE) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      waitMs = left.count() > 0 ? static_cast<int32_t>(left.count()) : 0;
    }
    if (console.WaitInput(waitMs)) return WAIT_OBJECT_0;
    // Woken without input: a time-out, a cancel for this thread, or one left over from an
    // earlier wake-up.
    if (timeoutMs != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
  }
}

void WakeConsoleInputWaiters() {
  if (ConsoleDevice* console = ConsoleDeviceInUse()) console->CancelWait();
}

BOOL ReadConsoleInputA(HANDLE input, INPUT_RECORD* records, DWORD length, DWORD* read) {
  *read = 0;
  if (!IsConsoleInputHandle(input)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (length == 0) return TRUE;
  KernelWait wait;
  if (!wait.Entered()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  ConsoleDevice& console = CurrentConsoleDevice();
  for (;;) {
    if (Terminated()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    while (*read < length && TakeWantedRecord(console, records[*read])) ++*read;
    if (*read > 0) return TRUE;
    console.WaitInput(-1);
  }
}

BOOL FlushConsoleInputBuffer(HANDLE input) {
  if (!IsConsoleInputHandle(input)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Input from a pipe or a file is no console's: it is not dropped.
  ConsoleDevice& console = CurrentConsoleDevice();
  if (!console.InputIsConsole()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  console.FlushInput();
  return TRUE;
}

BOOL GetNumberOfConsoleMouseButtons(DWORD* buttons) {
  *buttons = CurrentConsoleDevice().MouseButtons();
  return TRUE;
}

}  // namespace win32

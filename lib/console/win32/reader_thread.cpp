// ConsoleReaderThread: console input records into key codes and console mouse state.

#include "lib/console/win32/console_reader.h"
#include "lib/console/win32/console_win32.h"
#include "lib/console/win32/key_queue.h"
#include "platform/win32/console.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/synch.h"
#include "platform/win32/threads.h"

namespace karn {

std::atomic<uint32_t> ReaderThreadId{0};
win32::HANDLE ReaderThreadHandle = nullptr;
win32::HANDLE ReaderInputHandle = nullptr;
std::atomic<bool> KeyboardEventsOn{false};
std::atomic<bool> MouseEventsOn{false};
std::atomic<int32_t> ConsoleMouseX{0};
std::atomic<int32_t> ConsoleMouseY{0};
std::atomic<bool> ConsoleLeftDown{false};
std::atomic<bool> ConsoleRightDown{false};
std::atomic<bool> ConsoleMiddleDown{false};

namespace {

void TakeMouseEvent(const win32::MOUSE_EVENT_RECORD& mouse) {
  ConsoleMouseX.store(mouse.dwMousePosition.X * 8);
  ConsoleMouseY.store(mouse.dwMousePosition.Y * 8);
  ConsoleLeftDown.store((mouse.dwButtonState & 1) != 0);
  ConsoleRightDown.store((mouse.dwButtonState & 2) != 0);
  ConsoleMiddleDown.store((mouse.dwButtonState & 4) != 0);
}

}  // namespace

win32::DWORD ConsoleReaderThread(void*) {
  // The identifier, not merely "not 0": a reader that was ended while a new one was started
  // leaves too.
  const win32::DWORD self = win32::GetCurrentThreadId();
  // Taken once: a later reader sets the variable again while this one may still be leaving.
  const win32::HANDLE input = ReaderInputHandle;
  while (ReaderThreadId.load() == self) {
    // Keys beyond what the key store and the keys it holds take stay in the console.
    WaitForKeyRoom();
    if (ReaderThreadId.load() != self) break;
    win32::WaitForSingleObject(input, win32::INFINITE);
    win32::INPUT_RECORD record{};
    win32::DWORD read = 0;
    if (!win32::ReadConsoleInputA(input, &record, 1, &read) || read == 0) continue;
    if (record.EventType == win32::KEY_EVENT && KeyboardEventsOn.load()) {
      const win32::KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      StoreConsoleKey(key.bKeyDown != win32::FALSE,
                      static_cast<uint8_t>(key.wVirtualScanCode & 0xFF),
                      static_cast<uint8_t>(key.uChar.AsciiChar), key.dwControlKeyState);
    } else if (record.EventType == win32::MOUSE_EVENT && MouseEventsOn.load()) {
      TakeMouseEvent(record.Event.MouseEvent);
    }
  }
  return 0;
}

void StartConsoleInput(ConsoleInputKind kind) {
  if (kind == KeyboardInput) {
    std::lock_guard<std::mutex> lock(KeyLock());
    EmptyKeyQueueLocked();
    KeyboardEventsOn.store(true);
    if (KeySemaphore == nullptr) {
      KeySemaphore = win32::CreateSemaphoreA(nullptr, 0, kKeySemaphoreMaximum, "KbdSemaphore");
    }
    KeySourceStartedLocked();
  } else if (kind == MouseInput) {
    MouseEventsOn.store(true);
    ConsoleLeftDown.store(false);
    ConsoleRightDown.store(false);
    ConsoleMiddleDown.store(false);
  }
  if (ReaderThreadId.load() == 0) {
    ReaderInputHandle = win32::GetStdHandle(win32::STD_INPUT_HANDLE);
    // Created suspended and let go once its identifier is stored, so that the new thread
    // finds its identifier there when it first looks.
    win32::DWORD id = 0;
    ReaderThreadHandle =
        win32::CreateThread(nullptr, 0, ConsoleReaderThread, nullptr, win32::CREATE_SUSPENDED, &id);
    ReaderThreadId.store(id);
    win32::ResumeThread(ReaderThreadHandle);
  }
}

void StopConsoleInput(ConsoleInputKind kind) {
  if (kind == MouseInput) {
    MouseEventsOn.store(false);
  } else if (kind == KeyboardInput) {
    std::lock_guard<std::mutex> lock(KeyLock());
    KeyboardEventsOn.store(false);
    if (KeySemaphore != nullptr) win32::CloseHandle(KeySemaphore);
    KeySemaphore = nullptr;
    KeyRoomChanged();
  }
  if (ReaderThreadId.load() != 0 && !KeyboardEventsOn.load() && !MouseEventsOn.load()) {
    EndConsoleReader();
  }
}

void EndConsoleReader() {
  win32::DWORD exitCode = 0;
  win32::GetExitCodeThread(ReaderThreadHandle, &exitCode);
  win32::TerminateThread(ReaderThreadHandle, exitCode);
  ReaderThreadId.store(0);
  // Terminated, the reader takes nothing more and every wait of it fails at once; with its
  // identifier gone it leaves its loop. Waiting for that keeps it from running on into
  // whatever comes after (the end of the process, another console).
  win32::WaitForSingleObject(ReaderThreadHandle, win32::INFINITE);
  win32::CloseHandle(ReaderThreadHandle);
  ReaderThreadHandle = nullptr;
}

}  // namespace karn

#include "platform/win32/synch.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "platform/win32/console.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernel_objects.h"

namespace win32 {
namespace {

struct SemaphoreState {
  LONG count = 0;
  LONG maximum = 0;
  std::string name;
};

struct SemaphoreObject : WaitableObject {
  explicit SemaphoreObject(std::shared_ptr<SemaphoreState> s) : state(std::move(s)) {}
  bool TryAcquire() override {
    if (state->count == 0) return false;
    --state->count;
    return true;
  }
  std::shared_ptr<SemaphoreState> state;
};

// Named semaphores still open, under KernelLock.
std::map<std::string, std::weak_ptr<SemaphoreState>>& SemaphoreNames() {
  static auto& names = *new std::map<std::string, std::weak_ptr<SemaphoreState>>;
  return names;
}

DWORD WaitOn(WaitableObject& object, DWORD timeoutMs) {
  KernelWait wait;
  if (!wait.Entered()) return WAIT_FAILED;
  std::unique_lock<std::mutex> lock(KernelLock());
  auto done = [&] { return CurrentThreadTerminatedLocked() || object.TryAcquire(); };
  if (timeoutMs == INFINITE) {
    KernelChanged().wait(lock, done);
  } else if (!KernelChanged().wait_for(lock, std::chrono::milliseconds(timeoutMs), done)) {
    return WAIT_TIMEOUT;
  }
  return CurrentThreadTerminatedLocked() ? WAIT_FAILED : WAIT_OBJECT_0;
}

}  // namespace

DWORD WaitForSingleObject(HANDLE object, DWORD timeoutMs) {
  if (IsConsoleInputHandle(object)) {
    if (timeoutMs != 0) PresentConsoleScreen();
    return WaitForConsoleInput(timeoutMs);
  }
  WaitableObject* waitable = HandleAs<WaitableObject>(object);
  if (waitable == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  if (timeoutMs != 0) {
    bool ready;
    {
      std::lock_guard<std::mutex> lock(KernelLock());
      ready = waitable->TryAcquire();
    }
    if (ready) return WAIT_OBJECT_0;
    PresentConsoleScreen();
  }
  return WaitOn(*waitable, timeoutMs);
}

HANDLE CreateSemaphoreA(void*, LONG initialCount, LONG maximumCount, LPCSTR name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(KernelLock());
  if (name != nullptr) {
    auto found = SemaphoreNames().find(name);
    if (found != SemaphoreNames().end()) {
      if (std::shared_ptr<SemaphoreState> existing = found->second.lock()) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return new SemaphoreObject(existing);
      }
    }
  }
  auto state = std::make_shared<SemaphoreState>();
  state->count = initialCount;
  state->maximum = maximumCount;
  if (name != nullptr) {
    state->name = name;
    SemaphoreNames()[name] = state;
  }
  SetLastError(ERROR_SUCCESS);
  return new SemaphoreObject(state);
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount) {
  SemaphoreObject* object = HandleAs<SemaphoreObject>(semaphore);
  if (object == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (releaseCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(KernelLock());
  SemaphoreState& state = *object->state;
  if (releaseCount > state.maximum - state.count) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return FALSE;
  }
  if (previousCount != nullptr) *previousCount = state.count;
  state.count += releaseCount;
  KernelChanged().notify_all();
  return TRUE;
}

}  // namespace win32

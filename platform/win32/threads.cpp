/*
 * Runs kernel32 threads on detached host threads. CreateThread builds a ThreadState shared by the
 * handle and the new thread; RunThread holds the routine back until it is resumed or terminated,
 * then records how it ended. Once a thread has started, its flags, exit code and wait count change
 * under KernelLock, and KernelChanged wakes whoever waits for them. KernelWait brackets a blocking
 * wait, so TerminateThread can tell when the thread is outside it.
 */
#include "platform/win32/threads.h"

#include <atomic>
#include <thread>

#include "platform/win32/console.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernel_objects.h"

namespace win32 {
namespace {

std::atomic<DWORD> nextThreadId{1};
thread_local ThreadState* currentThread = nullptr;
thread_local DWORD currentThreadId = 0;

// Starts at 1, which leaves 0 free to mean "no identifier yet" in currentThreadId.
DWORD NewThreadId() {
  return nextThreadId.fetch_add(1);
}

// Holding the shared_ptr by value keeps currentThread valid while the routine runs, even if the
// handle's share is gone.
void RunThread(std::shared_ptr<ThreadState> state) {
  currentThread = state.get();
  currentThreadId = state->id;
  bool run;
  {
    std::unique_lock<std::mutex> lock(KernelLock());
    // Termination ends this wait too: a thread terminated while suspended skips its routine but
    // still becomes finished.
    KernelChanged().wait(lock, [&] { return state->resumed || state->terminated; });
    run = !state->terminated;
  }
  DWORD code = run ? state->start(state->parameter) : 0;
  std::lock_guard<std::mutex> lock(KernelLock());
  state->finished = true;
  // The code given to TerminateThread wins: after TerminateThread(h, 5), a routine returning 0
  // leaves 5.
  if (!state->terminated) state->exitCode = code;
  KernelChanged().notify_all();
}

ThreadState* StateOf(HANDLE thread) {
  ThreadObject* object = HandleAs<ThreadObject>(thread);
  return object != nullptr ? object->state.get() : nullptr;
}

}  // namespace

std::mutex& KernelLock() {
  // Never destroyed: threads may still wait while the process ends.
  static std::mutex& lock = *new std::mutex;
  return lock;
}

std::condition_variable& KernelChanged() {
  static std::condition_variable& changed = *new std::condition_variable;
  return changed;
}

ThreadState* CurrentThreadState() {
  return currentThread;
}

// The caller holds KernelLock. A thread that CreateThread did not start has no state and counts as
// not terminated.
bool CurrentThreadTerminatedLocked() {
  return currentThread != nullptr && currentThread->terminated;
}

// Check and count share one lock, so TerminateThread either stops this wait from entering or finds
// it counted.
KernelWait::KernelWait() {
  std::lock_guard<std::mutex> lock(KernelLock());
  if (CurrentThreadTerminatedLocked()) return;
  entered_ = true;
  if (currentThread != nullptr) ++currentThread->waits;
}

// Takes KernelLock itself, so the owner must have released that lock before this runs.
KernelWait::~KernelWait() {
  if (!entered_ || currentThread == nullptr) return;
  std::lock_guard<std::mutex> lock(KernelLock());
  --currentThread->waits;
  KernelChanged().notify_all();
}

HANDLE CreateThread(void*, SIZE_T, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD creationFlags, DWORD* threadId) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto state = std::make_shared<ThreadState>();
  state->id = NewThreadId();
  state->start = start;
  state->parameter = parameter;
  state->resumed = (creationFlags & CREATE_SUSPENDED) == 0;
  auto* object = new ThreadObject(state);
  // Written before the host thread starts, so the routine can already rely on it.
  if (threadId != nullptr) *threadId = state->id;
  std::thread(RunThread, state).detach();
  return object;
}

DWORD ResumeThread(HANDLE thread) {
  ThreadState* state = StateOf(thread);
  if (state == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0xFFFFFFFF;
  }
  std::lock_guard<std::mutex> lock(KernelLock());
  DWORD previous = state->resumed ? 0 : 1;
  state->resumed = true;
  KernelChanged().notify_all();
  return previous;
}

BOOL TerminateThread(HANDLE thread, DWORD exitCode) {
  ThreadState* state = StateOf(thread);
  if (state == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(KernelLock());
    // A second call changes nothing: the first exit code stays.
    if (state->finished || state->terminated) return TRUE;
    state->terminated = true;
    state->exitCode = exitCode;
    KernelChanged().notify_all();  // semaphore and thread waits look again and fail
  }
  WakeConsoleInputWaiters();
  // A thread ending itself must not wait here for its own wait count to drop.
  if (state == currentThread) return TRUE;
  std::unique_lock<std::mutex> lock(KernelLock());
  KernelChanged().wait(lock, [&] { return state->waits == 0; });
  return TRUE;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  ThreadState* state = StateOf(thread);
  if (state == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(KernelLock());
  *exitCode = state->exitCode;
  return TRUE;
}

DWORD GetCurrentThreadId() {
  // Threads not started by CreateThread get their identifier on first asking.
  if (currentThreadId == 0) currentThreadId = NewThreadId();
  return currentThreadId;
}

}  // namespace win32

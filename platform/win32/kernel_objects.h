#pragma once
// The kernel's waitable objects and the bookkeeping of threads in waits, shared by
// threads.cpp, synch.cpp and the console input. Private to platform/win32.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/win32/handles.h"
#include "platform/win32/threads.h"

namespace win32 {

// One lock for all kernel objects; every change that a wait may be waiting for is announced
// on KernelChanged.
std::mutex& KernelLock();
std::condition_variable& KernelChanged();

struct ThreadState {
  DWORD id = 0;
  LPTHREAD_START_ROUTINE start = nullptr;
  void* parameter = nullptr;
  // Under KernelLock:
  bool resumed = false;
  bool terminated = false;  // TerminateThread was called: its waits fail
  bool finished = false;    // the routine returned
  DWORD exitCode = STILL_ACTIVE;
  int waits = 0;  // waits the thread is in
};

// Objects a handle can stand for that WaitForSingleObject waits on.
struct WaitableObject : KernelObject {
  // Called with KernelLock held: whether the wait is satisfied now, taking what it takes.
  virtual bool TryAcquire() = 0;
};

struct ThreadObject : WaitableObject {
  explicit ThreadObject(std::shared_ptr<ThreadState> s) : state(std::move(s)) {}
  bool TryAcquire() override { return state->finished; }
  std::shared_ptr<ThreadState> state;
};

// The calling thread's state; nullptr for threads not made by CreateThread.
ThreadState* CurrentThreadState();

// Marks the calling thread as in a wait for as long as it lives. Fails (Entered() false) on
// a thread that TerminateThread ended.
class KernelWait {
 public:
  KernelWait();
  ~KernelWait();
  KernelWait(const KernelWait&) = delete;
  KernelWait& operator=(const KernelWait&) = delete;
  bool Entered() const { return entered_; }

 private:
  bool entered_ = false;
};

// With KernelLock held: whether the calling thread has been terminated.
bool CurrentThreadTerminatedLocked();

}  // namespace win32

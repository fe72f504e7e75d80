// Threads, semaphores and the TerminateThread substitute.

#include <gtest/gtest.h>

#include <atomic>

#include "device/terminal/key_event.h"
#include "platform/win32/console.h"
#include "platform/win32/console_device.h"
#include "platform/win32/fake_console.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/synch.h"
#include "platform/win32/threads.h"

namespace karn::testing {
namespace {

using namespace win32;

// Runs threads and semaphores through their Win32 handles and checks wait results, exit codes and
// error codes, including what TerminateThread does to a thread blocked in a wait. The thread
// procedures report through the atomics in this namespace, which each test using them sets back
// before it creates its thread. The termination tests first wait for a sign that the thread has
// got going, and read its results only after waiting for its handle.
std::atomic<int> runs{0};

DWORD CountRun(void* parameter) {
  ++runs;
  // The parameter comes back as the exit code, so the test can follow its 42 through the thread.
  return static_cast<DWORD>(reinterpret_cast<uintptr_t>(parameter));
}

TEST(Threads, SuspendedThreadRunsOnResumeAndLeavesItsExitCode) {
  runs = 0;
  DWORD id = 0;
  HANDLE thread =
      CreateThread(nullptr, 0, CountRun, reinterpret_cast<void*>(42), CREATE_SUSPENDED, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, GetCurrentThreadId());
  // A zero timeout only looks: the suspended thread has not ended, so the wait times out.
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(runs.load(), 0);
  // The answer is the suspend count before the call; 1 means that the thread now runs.
  EXPECT_EQ(ResumeThread(thread), 1u);
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(runs.load(), 1);
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 42u);
  EXPECT_TRUE(CloseHandle(thread));
}

TEST(Semaphores, CountStaysWithinTheMaximum) {
  HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 2, nullptr);
  ASSERT_NE(semaphore, nullptr);
  LONG previous = -1;
  EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(previous, 1);
  // The count is already at its maximum of 2. The refused release must leave it there: exactly two
  // of the waits below succeed.
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(semaphore, 10), WAIT_TIMEOUT);
  // The count is 0 here, but 3 is more than the maximum of 2; a release of 0 is refused as well.
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 3, nullptr));
  EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
  EXPECT_TRUE(CloseHandle(semaphore));

  EXPECT_EQ(CreateSemaphoreA(nullptr, 3, 2, nullptr), nullptr);
  EXPECT_EQ(CreateSemaphoreA(nullptr, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Semaphores, ANameStillOpenIsTheSameSemaphore) {
  HANDLE first = CreateSemaphoreA(nullptr, 0, 5, "TestSemaphore");
  HANDLE second = CreateSemaphoreA(nullptr, 0, 5, "TestSemaphore");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(ReleaseSemaphore(first, 1, nullptr));
  // The count released through one handle is taken through the other, which shows that both stand
  // for one object.
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  CloseHandle(first);
  CloseHandle(second);
  // Closing the last handle freed the name, so this creates a new semaphore and reports no
  // existing one.
  HANDLE third = CreateSemaphoreA(nullptr, 0, 5, "TestSemaphore");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(third);
}

HANDLE blockingSemaphore = nullptr;
HANDLE startedSemaphore = nullptr;
std::atomic<DWORD> waitResult{0};

DWORD WaitOnSemaphore(void*) {
  // Tells the test that the thread is running, just before it blocks.
  ReleaseSemaphore(startedSemaphore, 1, nullptr);
  waitResult = WaitForSingleObject(blockingSemaphore, INFINITE);
  // Terminated: every later wait fails at once, even on a semaphore that has a count.
  ReleaseSemaphore(blockingSemaphore, 1, nullptr);
  // This value does not become the exit code: the 77 given to TerminateThread stays.
  return WaitForSingleObject(blockingSemaphore, INFINITE) == WAIT_FAILED ? 1 : 0;
}

TEST(TerminateThread, WakesASemaphoreWaitWhichFailsAndKeepsTheGivenExitCode) {
  blockingSemaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  startedSemaphore = CreateSemaphoreA(nullptr, 0, 1, nullptr);
  waitResult = 0;
  HANDLE thread = CreateThread(nullptr, 0, WaitOnSemaphore, nullptr, 0, nullptr);
  // Whether the thread waits already or is about to, its wait fails once it is terminated.
  ASSERT_EQ(WaitForSingleObject(startedSemaphore, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(TerminateThread(thread, 77));
  // The thread stores waitResult after its wait has failed, so the test must see it end before
  // reading the value.
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(waitResult.load(), WAIT_FAILED);
  DWORD code = 0;
  GetExitCodeThread(thread, &code);
  EXPECT_EQ(code, 77u);
  CloseHandle(thread);
  CloseHandle(blockingSemaphore);
  CloseHandle(startedSemaphore);
}

std::atomic<int> recordsTaken{0};

DWORD ReadUntilFailure(void*) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  for (;;) {
    INPUT_RECORD record{};
    DWORD read = 0;
    // The failing read is the only way out of the loop, and terminating the thread brings it
    // about.
    if (!ReadConsoleInputA(input, &record, 1, &read)) return 0;
    recordsTaken += static_cast<int>(read);
  }
}

TEST(TerminateThread, AThreadReadingConsoleInputTakesNoFurtherRecord) {
  FakeConsole console;
  InstallConsoleDevice(&console);
  recordsTaken = 0;
  HANDLE thread = CreateThread(nullptr, 0, ReadUntilFailure, nullptr, 0, nullptr);
  console.PushKey(device::scan::kA, 'a');
  console.WaitUntilIdle();  // both records taken, the thread waits for more
  EXPECT_EQ(recordsTaken.load(), 2);
  ASSERT_TRUE(TerminateThread(thread, 5));
  // These two records come after the termination, so they must stay in the console: the taken
  // count remains 2 and two are pending.
  console.PushKey(device::scan::kB, 'b');
  EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(recordsTaken.load(), 2);
  EXPECT_EQ(console.PendingRecords(), 2u);
  // The input handle counts as signalled while records are waiting.
  EXPECT_EQ(WaitForSingleObject(GetStdHandle(STD_INPUT_HANDLE), 0), WAIT_OBJECT_0);
  CloseHandle(thread);
  // console is a local object, so it is uninstalled before it goes out of scope, and after the
  // thread that reads from it has ended.
  InstallConsoleDevice(nullptr);
}

}  // namespace
}  // namespace karn::testing

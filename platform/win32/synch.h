#pragma once
// kernel32 waits and semaphores.
//
// WaitForSingleObject waits on a semaphore (taking one count), a thread (until its routine
// has returned) or the console input handle (until an input record can be read). Before a
// wait blocks, what was written to the console and not shown yet is presented. On a thread
// that TerminateThread ended, every wait fails at once.

#include "platform/win32/types.h"

namespace win32 {

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_TOO_MANY_POSTS = 298;

DWORD WaitForSingleObject(HANDLE object, DWORD timeoutMs);

// A counting semaphore: 0 <= count <= maximum. A name already in use by a semaphore that is
// still open gives a new handle to that semaphore (GetLastError: ERROR_ALREADY_EXISTS).
HANDLE CreateSemaphoreA(void* securityAttributes, LONG initialCount, LONG maximumCount,
                        LPCSTR name);

// Adds `releaseCount` (above 0); fails with ERROR_TOO_MANY_POSTS, changing nothing, when the
// count would pass the maximum. `previousCount` (may be null) receives the count before.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LONG* previousCount);

}  // namespace win32

#pragma once
// kernel32 threads: CreateThread, ResumeThread, GetCurrentThreadId, GetExitCodeThread and a
// TerminateThread substitute.
//
// TerminateThread cannot stop a host thread where it stands. It ends the thread's use of the
// kernel instead: from then on every wait of that thread (WaitForSingleObject, reading
// console input) fails at once without taking anything, a wait it is blocked in is woken and
// fails, and TerminateThread returns once the thread is outside every such wait. The thread's
// exit code is the one given. The thread's own code then leaves its loop when it sees that
// it should (a console reader sees its identifier gone); when its routine returns the thread
// handle becomes signalled.

#include "platform/win32/types.h"

namespace win32 {

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 259;

// A new thread running `start(parameter)`; with CREATE_SUSPENDED it waits for ResumeThread.
// The stack size is the host's default whatever is asked. `threadId` (may be null) receives
// the thread's identifier, never 0.
HANDLE CreateThread(void* securityAttributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD creationFlags, DWORD* threadId);

// Lets a suspended thread run; answers the previous suspend count (1 or 0), or
// 0xFFFFFFFF for a handle that is not a thread.
DWORD ResumeThread(HANDLE thread);

BOOL TerminateThread(HANDLE thread, DWORD exitCode);

// STILL_ACTIVE while the thread runs and has not been terminated.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);

// Every thread has one, whoever created it.
DWORD GetCurrentThreadId();

}  // namespace win32

#pragma once
// OS/2 base services (DOSCALLS) as the library uses them, on the Linux host.
//
// File handles 0, 1 and 2 are the process's standard input, output and error.

#include <cstdint>

namespace os2 {

using APIRET = uint32_t;
using ULONG = uint32_t;
using HFILE = uint32_t;

constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_INVALID_HANDLE = 6;
constexpr APIRET ERROR_WRITE_FAULT = 29;
constexpr APIRET ERROR_READ_FAULT = 30;
constexpr APIRET ERROR_BROKEN_PIPE = 109;
constexpr APIRET ERROR_DISK_FULL = 112;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;

constexpr ULONG QSV_MS_COUNT = 14;

// Exception numbers of the exception services, for faults that the run-time library reports
// by their own number.
constexpr ULONG XCPT_ILLEGAL_INSTRUCTION = 0xC000001C;
constexpr ULONG XCPT_PRIVILEGED_INSTRUCTION = 0xC0000096;

constexpr ULONG EXIT_THREAD = 0;
constexpr ULONG EXIT_PROCESS = 1;

// Writes up to `length` bytes to a file handle; `actual` receives the count written. A full
// device, or a failure after some bytes went out, answers NO_ERROR with `actual` < `length`.
APIRET DosWrite(HFILE file, const void* buffer, ULONG length, ULONG* actual);

// Writes out what is held back for a file handle. Standard output on the terminal device
// holds the program's screen: its final frame (or, when the output is no terminal, the
// final screen as text) goes out now, and a failure of that or of any earlier frame is the
// answer.
APIRET DosResetBuffer(HFILE file);

// Reads up to `length` bytes from a file handle; `actual` receives the count read (0 at end).
APIRET DosRead(HFILE file, void* buffer, ULONG length, ULONG* actual);

// Ends the process (EXIT_PROCESS) with the result code. This host ends the whole process for
// EXIT_THREAD as well: the library's programs are single-threaded.
[[noreturn]] void DosExit(ULONG action, ULONG result);

// System values by index; only QSV_MS_COUNT (the millisecond counter) is offered.
APIRET DosQuerySysInfo(ULONG first, ULONG last, void* buffer, ULONG length);

// Suspends the calling thread for the given milliseconds.
APIRET DosSleep(ULONG milliseconds);

}  // namespace os2

#pragma once
// What differs between the OS/2 and the Win32 flavour of the run-time library. Each flavour
// is one source file (flavour_os2.cpp, flavour_win32.cpp) linked into its library.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace karn::flavour {

// The system handle of the process's standard input or output.
uintptr_t StandardHandle(bool output);

// Plain transfers on a system handle. They answer 0 or an I/O status, set the count moved,
// and set `apiCode` to the system's own error code when the system call failed.
uint32_t ReadHandle(uintptr_t handle, char* destination, uint32_t count, uint32_t& delivered,
                    uint32_t& apiCode);
uint32_t WriteHandle(uintptr_t handle, const char* source, uint32_t count, uint32_t& written,
                     uint32_t& apiCode);

// Writes out what the system holds back for a handle (the console's screen); answers 0 or
// an I/O status, with the system's error code in `apiCode`. A device that was full sets
// `stoppedShort` instead: that is a write that moved fewer bytes than asked.
uint32_t FlushHandle(uintptr_t handle, uint32_t& apiCode, bool& stoppedShort);

// Shows a run-time error message (the whole line, CR LF included).
void ReportRunError(std::string_view message);

// Writes a message to the host's error stream by the plainest way there is; used when the
// ordinary report itself failed.
void ReportLastResort(std::string_view message);

// Reports an I/O error before it becomes a run-time error (the OS/2 flavour only).
void ReportIoError(uint32_t status, uint32_t apiCode);

// A code address relative to the executable's load address, as a run-time error reports it.
uint32_t CodeOffset(uintptr_t address);

// Blocks from the system's heap (GlobalAlloc on Win32); nullptr when none can be had.
// FreeBlock answers false when the system refused to take the block back.
void* AllocateBlock(std::size_t bytes);
bool FreeBlock(void* block);

// Ends the process with the exit code (DosExit or ExitProcess).
[[noreturn]] void EndProcess(int32_t exitCode);

}  // namespace karn::flavour

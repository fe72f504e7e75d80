#pragma once
// kernel32 base services: standard handles, file I/O, process exit, module name, global
// memory, last error.

#include "platform/win32/types.h"

namespace win32 {

HANDLE GetStdHandle(DWORD which);

// Writes up to `count` bytes; `written` receives the count written. FALSE on failure, with
// the reason in GetLastError.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, void* overlapped);

// Reads up to `count` bytes; `read` receives the count read (0 at end of input).
BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, void* overlapped);

BOOL CloseHandle(HANDLE object);

// What a file handle stands for: FILE_TYPE_DISK, _CHAR, _PIPE, or FILE_TYPE_UNKNOWN (for a
// handle that is no file, or a descriptor that is closed).
DWORD GetFileType(HANDLE file);

[[noreturn]] void ExitProcess(UINT exitCode);

// The executable's module handle (name nullptr): its load address. Only the executable is
// known by handle here; any other name fails with ERROR_INVALID_PARAMETER.
HMODULE GetModuleHandleA(LPCSTR moduleName);

// The full path of the executable (module nullptr); returns the length copied.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);

// Fixed blocks from the global heap; GlobalFree returns nullptr on success.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL GlobalFree(HGLOBAL block);

DWORD GetLastError();
void SetLastError(DWORD error);

}  // namespace win32

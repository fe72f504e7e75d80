#pragma once
// kernel32 dynamic libraries: LoadLibraryA, GetProcAddress, FreeLibrary on the system's
// dynamic loader.
//
// A plain library name is looked for where Windows' safe search looks, translated to this
// system: first the directory of the program's executable, then the absolute directories of
// the loader's search path (LD_LIBRARY_PATH, the program's run path, the system's
// directories), the file name matched without regard to case, as Windows file names are. The
// current directory is never searched, whatever the environment says, so a library planted
// there does not run inside the program. A name with a path (either slash) is loaded from
// that path. Only a regular file (or a link to one) is loaded.

#include <cstdint>

#include "platform/win32/types.h"

namespace win32 {

using FARPROC = intptr_t (*)();

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

// The module handle, or nullptr (last error ERROR_MOD_NOT_FOUND) when no library was found
// or it could not be loaded.
HMODULE LoadLibraryA(LPCSTR fileName);

// The address of an exported entry, or nullptr (last error ERROR_PROC_NOT_FOUND, or
// ERROR_INVALID_HANDLE for a null module).
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// Drops the module; FALSE (last error ERROR_INVALID_HANDLE) for a null or unknown handle.
BOOL FreeLibrary(HMODULE module);

}  // namespace win32

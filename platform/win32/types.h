/*
 * Gives Win32 type names fixed widths and defines the constants that go with them, so that code
 * written for Win32 keeps its data sizes on another host. LONG and DWORD stay 32 bits even where
 * the host's long has 64, while SIZE_T follows the pointer size. HANDLE points to an incomplete
 * struct, so the compiler keeps it apart from the void* window and module handles.
 */
#pragma once
// Win32 base types and constants, as the library uses them.

#include <cstdint>

namespace win32 {

using BOOL = int32_t;
using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using UINT = uint32_t;
using SIZE_T = uintptr_t;
using LPCSTR = const char*;
using LPSTR = char*;

// A kernel object (file, thread, semaphore, console input); see handles.h.
struct KernelObject;
using HANDLE = KernelObject*;
using HMODULE = void*;
using HWND = void*;
using HGLOBAL = void*;

using ULONG = uint32_t;
using HRESULT = int32_t;

// By Win32 convention right and bottom lie just outside the area: left 0 and right 640 make a
// width of 640.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

constexpr HRESULT S_OK = 0;
// The cast turns the set top bit into the sign, so failures are negative and S_OK is not.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
// The low word carries a Win32 error: 0x57 is 87, ERROR_INVALID_PARAMETER.
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
// All bits set, so a test against nullptr does not catch it.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(~uintptr_t{0});

// Wraps to 0xFFFFFFF6, as DWORD is unsigned.
constexpr DWORD STD_INPUT_HANDLE = static_cast<DWORD>(-10);
constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);
constexpr DWORD STD_ERROR_HANDLE = static_cast<DWORD>(-12);

constexpr DWORD FILE_TYPE_UNKNOWN = 0;
constexpr DWORD FILE_TYPE_DISK = 1;
constexpr DWORD FILE_TYPE_CHAR = 2;  // a console, a terminal, the null device
constexpr DWORD FILE_TYPE_PIPE = 3;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_BROKEN_PIPE = 109;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;

// Exception codes of faults that have no run-time error number of their own.
constexpr DWORD EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr DWORD EXCEPTION_PRIV_INSTRUCTION = 0xC0000096;

// Zero, so it cannot be tested for with a bit mask.
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_ZEROINIT = 0x0040;

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr int IDOK = 1;

}  // namespace win32

#include "platform/win32/kernel32.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "device/process/executable_image.h"
#include "device/process/process.h"
#include "platform/win32/handles.h"

namespace win32 {
namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

FileObject standardInput{STDIN_FILENO};
FileObject standardOutput{STDOUT_FILENO};
FileObject standardError{STDERR_FILENO};

DWORD FromErrno(int error, DWORD fallback) {
  switch (error) {
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case EPIPE:
      return ERROR_BROKEN_PIPE;
    case ENOSPC:
      return ERROR_DISK_FULL;
    default:
      return fallback;
  }
}

}  // namespace

HANDLE GetStdHandle(DWORD which) {
  switch (which) {
    case STD_INPUT_HANDLE:
      return &standardInput;
    case STD_OUTPUT_HANDLE:
      return &standardOutput;
    case STD_ERROR_HANDLE:
      return &standardError;
    default:
      lastError = ERROR_INVALID_PARAMETER;
      return INVALID_HANDLE_VALUE;
  }
}

BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written, void*) {
  *written = 0;
  FileObject* object = HandleAs<FileObject>(file);
  if (object == nullptr) {
    lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  if (object->consoleWrite != nullptr) return object->consoleWrite(buffer, count, written);
  if (object->fd == STDERR_FILENO) {
    std::ptrdiff_t n = device::WriteToHostErrorStream(buffer, count);
    if (n < 0) {
      lastError = FromErrno(errno, ERROR_WRITE_FAULT);
      return FALSE;
    }
    *written = static_cast<DWORD>(n);
    return TRUE;
  }
  const char* bytes = static_cast<const char*>(buffer);
  while (*written < count) {
    ssize_t n = ::write(object->fd, bytes + *written, count - *written);
    if (n < 0) {
      if (errno == EINTR) continue;
      lastError = FromErrno(errno, ERROR_WRITE_FAULT);
      return FALSE;
    }
    if (n == 0) break;
    *written += static_cast<DWORD>(n);
  }
  return TRUE;
}

BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read, void*) {
  *read = 0;
  FileObject* object = HandleAs<FileObject>(file);
  if (object == nullptr) {
    lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  for (;;) {
    ssize_t n = ::read(object->fd, buffer, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      lastError = FromErrno(errno, ERROR_READ_FAULT);
      return FALSE;
    }
    *read = static_cast<DWORD>(n);
    return TRUE;
  }
}

DWORD GetFileType(HANDLE file) {
  FileObject* object = HandleAs<FileObject>(file);
  struct stat info {};
  if (object == nullptr || fstat(object->fd, &info) != 0) {
    lastError = ERROR_INVALID_HANDLE;
    return FILE_TYPE_UNKNOWN;
  }
  lastError = ERROR_SUCCESS;
  if (S_ISREG(info.st_mode)) return FILE_TYPE_DISK;
  if (S_ISCHR(info.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_UNKNOWN;
}

BOOL CloseHandle(HANDLE object) {
  if (object == nullptr || object == INVALID_HANDLE_VALUE) {
    lastError = ERROR_INVALID_HANDLE;
    return FALSE;
  }
  if (!object->IsPermanent()) delete object;
  return TRUE;
}

void ExitProcess(UINT exitCode) {
  device::EndHostProcess(exitCode);
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  if (moduleName != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return reinterpret_cast<HMODULE>(device::ExecutableLoadAddress());
}

DWORD GetModuleFileNameA(HMODULE, LPSTR buffer, DWORD size) {
  if (size == 0) return 0;
  ssize_t n = ::readlink("/proc/self/exe", buffer, size - 1);
  if (n < 0) {
    buffer[0] = '\0';
    lastError = FromErrno(errno, ERROR_INVALID_PARAMETER);
    return 0;
  }
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  void* block =
      (flags & GMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
  if (block == nullptr) lastError = ERROR_NOT_ENOUGH_MEMORY;
  return block;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  std::free(block);
  return nullptr;
}

DWORD GetLastError() {
  return lastError;
}

void SetLastError(DWORD error) {
  lastError = error;
}

}  // namespace win32

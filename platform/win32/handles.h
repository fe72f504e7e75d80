#pragma once
// Kernel objects behind HANDLE values. Every object the substitute hands out derives from
// KernelObject; CloseHandle releases it unless it is one of the permanent standard handles.

#include "platform/win32/types.h"

namespace win32 {

struct KernelObject {
  virtual ~KernelObject() = default;
  // Permanent objects (the standard handles) survive CloseHandle.
  virtual bool IsPermanent() const { return false; }
};

// A host file descriptor (the standard input, output and error streams).
struct FileObject : KernelObject {
  explicit FileObject(int descriptor) : fd(descriptor) {}
  bool IsPermanent() const override { return true; }
  int fd;
  // Set while the handle is attached to the console: WriteFile on it is console output
  // (platform/win32/console_output.cpp).
  BOOL (*consoleWrite)(const void* buffer, DWORD count, DWORD* written) = nullptr;
};

// Returns the object behind a handle as the given kind, or nullptr for another kind.
template <typename Object>
Object* HandleAs(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
  return dynamic_cast<Object*>(handle);
}

}  // namespace win32

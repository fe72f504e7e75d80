#include "platform/win32/kernel32_library.h"

#include <dirent.h>
#include <dlfcn.h>
#include <strings.h>
#include <sys/stat.h>

#include <string>

#include "platform/win32/kernel32.h"

namespace win32 {
namespace {

bool HasPath(const std::string& name) {
  return name.find('/') != std::string::npos || name.find('\\') != std::string::npos;
}

std::string ProgramDirectory() {
  char path[4096];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string file(path, length);
  size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The entry of `directory` whose name equals `name` without regard to case; empty when none.
std::string FindIgnoringCase(const std::string& directory, const std::string& name) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return {};
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = directory + entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// Only a regular file is a library: the loader would wait for ever on a FIFO.
void* Open(const std::string& file) {
  struct stat status {};
  if (file.empty() || ::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return nullptr;
  }
  return ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
  void* handle = nullptr;
  if (fileName != nullptr && fileName[0] != '\0') {
    std::string name(fileName);
    if (HasPath(name)) {
      for (char& c : name) {
        if (c == '\\') c = '/';
      }
      handle = Open(name);
    } else {
      std::string besideProgram = FindIgnoringCase(ProgramDirectory(), name);
      if (!besideProgram.empty()) handle = Open(besideProgram);
      // A name without a slash makes the loader search its own path only.
      if (handle == nullptr) handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
  }
  if (handle == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
  return handle;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (module == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* entry = procName != nullptr ? ::dlsym(module, procName) : nullptr;
  if (entry == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(entry);
}

BOOL FreeLibrary(HMODULE module) {
  if (module == nullptr || ::dlclose(module) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // namespace win32

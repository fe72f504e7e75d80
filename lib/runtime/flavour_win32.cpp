// The Win32 flavour: kernel32 handles; run-time errors through the standard output channel
// in console programs and in a message box in windowed ones.

#include <string>

#include "lib/runtime/flavour.h"
#include "lib/runtime/startup.h"
#include "lib/runtime/text_channel.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/user32.h"

namespace karn::flavour {

uintptr_t StandardHandle(bool output) {
  return reinterpret_cast<uintptr_t>(
      win32::GetStdHandle(output ? win32::STD_OUTPUT_HANDLE : win32::STD_INPUT_HANDLE));
}

uint32_t ReadHandle(uintptr_t handle, char* destination, uint32_t count, uint32_t& delivered,
                    uint32_t& apiCode) {
  win32::DWORD actual = 0;
  win32::BOOL ok = win32::ReadFile(reinterpret_cast<win32::HANDLE>(handle), destination, count,
                                   &actual, nullptr);
  delivered = actual;
  if (!ok) {
    apiCode = win32::GetLastError();
    return 100;  // disk read error
  }
  return 0;
}

uint32_t WriteHandle(uintptr_t handle, const char* source, uint32_t count, uint32_t& written,
                     uint32_t& apiCode) {
  win32::DWORD actual = 0;
  win32::BOOL ok = win32::WriteFile(reinterpret_cast<win32::HANDLE>(handle), source, count,
                                    &actual, nullptr);
  written = actual;
  if (!ok) {
    apiCode = win32::GetLastError();
    return 101;  // disk write error
  }
  return 0;
}

void ReportRunError(std::string_view message) {
  if (IsConsoleProgram && StandardOutput.mode == ChannelMode::Output &&
      StandardOutput.write != nullptr) {
    uint32_t written = 0;
    if (StandardOutput.write(StandardOutput, message.data(),
                             static_cast<uint32_t>(message.size()), written) == 0) {
      return;
    }
  }
  std::string text(message);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  win32::MessageBoxExA(nullptr, text.c_str(), "Error!",
                       win32::MB_OK | win32::MB_ICONHAND | win32::MB_TASKMODAL, 0);
}

void ReportIoError(uint32_t, uint32_t) {}

void InstallFlavourSignals() {}

void EndProcess(int32_t exitCode) { win32::ExitProcess(static_cast<win32::UINT>(exitCode)); }

}  // namespace karn::flavour

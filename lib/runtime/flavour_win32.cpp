// The Win32 flavour: kernel32 handles; run-time errors through the standard output channel
// in console programs and in a message box in windowed ones.

#include <cstring>

#include "lib/runtime/flavour.h"
#include "lib/runtime/io_check.h"
#include "lib/runtime/startup.h"
#include "lib/runtime/text_channel.h"
#include "lib/runtime/window_system_calls.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/kernel32_exceptions.h"

namespace karn {

WindowSystemCalls WindowSystemTable = {};

}  // namespace karn

namespace karn::flavour {
namespace {

// Without a window system a message box is what it writes first: its line on the error
// stream.
void WriteMessageBoxLine(const char* caption, const char* text) {
  win32::HANDLE errors = win32::GetStdHandle(win32::STD_ERROR_HANDLE);
  win32::DWORD written = 0;
  for (const char* part : {caption, ": ", text, "\n"}) {
    win32::WriteFile(errors, part, static_cast<win32::DWORD>(std::strlen(part)), &written, nullptr);
  }
}

}  // namespace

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
    return kDiskReadError;
  }
  return 0;
}

// A plain WriteFile. A failed call is told by the count alone: the output statement turns
// any write that moved fewer bytes than asked into run-time error 305.
uint32_t WriteHandle(uintptr_t handle, const char* source, uint32_t count, uint32_t& written,
                     uint32_t& apiCode) {
  win32::DWORD actual = 0;
  win32::BOOL ok =
      win32::WriteFile(reinterpret_cast<win32::HANDLE>(handle), source, count, &actual, nullptr);
  written = actual;
  if (!ok) apiCode = win32::GetLastError();
  return 0;
}

uint32_t FlushHandle(uintptr_t, uint32_t&, bool& stoppedShort) {
  stoppedShort = false;
  return 0;  // console output is written as it comes
}

void ReportRunError(std::string_view message) {
  if (IsConsoleProgram && StandardOutput.mode == ChannelMode::Output &&
      StandardOutput.write != nullptr) {
    uint32_t written = 0;
    uint32_t status = StandardOutput.write(StandardOutput, message.data(),
                                           static_cast<uint32_t>(message.size()), written);
    if (status == 0 && written == message.size()) return;
    // Standard output is gone; the message box still reaches the user.
  }
  // Without its line end; built on the stack, as this may run in a fault handler.
  char text[64];
  size_t length = message.size() < sizeof text ? message.size() : sizeof text - 1;
  while (length > 0 && (message[length - 1] == '\n' || message[length - 1] == '\r')) --length;
  std::memcpy(text, message.data(), length);
  text[length] = '\0';
  if (WindowSystemTable.showMessageBox != nullptr) {
    WindowSystemTable.showMessageBox("Error!", text);
  } else {
    WriteMessageBoxLine("Error!", text);
  }
}

void ReportLastResort(std::string_view message) {
  win32::DWORD written = 0;
  win32::WriteFile(win32::GetStdHandle(win32::STD_ERROR_HANDLE), message.data(),
                   static_cast<win32::DWORD>(message.size()), &written, nullptr);
}

void ReportIoError(uint32_t, uint32_t) {}

uint32_t CodeOffset(uintptr_t address) {
  return static_cast<uint32_t>(address -
                               reinterpret_cast<uintptr_t>(win32::GetModuleHandleA(nullptr)));
}

void* AllocateBlock(std::size_t bytes) {
  return win32::GlobalAlloc(win32::GMEM_FIXED, static_cast<win32::SIZE_T>(bytes));
}

bool FreeBlock(void* block) {
  return win32::GlobalFree(block) == nullptr;
}

void EndProcess(int32_t exitCode) {
  win32::ExitProcess(static_cast<win32::UINT>(exitCode));
}

}  // namespace karn::flavour

// The OS/2 flavour: DOSCALLS handles and reports on the error handle.

#include <cstdlib>
#include <string>

#include "lib/runtime/flavour.h"
#include "lib/runtime/io_check.h"
#include "lib/runtime/number_format.h"
#include "lib/runtime/run_error.h"
#include "platform/os2/doscalls.h"
#include "platform/os2/exception_services.h"

namespace karn::flavour {
namespace {

// Reports go to the error handle, not to handle 0: a redirected or closed standard input
// would swallow them.
constexpr os2::HFILE kReportHandle = 2;

void WriteReport(std::string_view text) {
  os2::ULONG actual = 0;
  os2::DosWrite(kReportHandle, text.data(), static_cast<os2::ULONG>(text.size()), &actual);
}

}  // namespace

uintptr_t StandardHandle(bool output) {
  return output ? 1 : 0;
}

uint32_t ReadHandle(uintptr_t handle, char* destination, uint32_t count, uint32_t& delivered,
                    uint32_t& apiCode) {
  os2::ULONG actual = 0;
  os2::APIRET rc = os2::DosRead(static_cast<os2::HFILE>(handle), destination, count, &actual);
  delivered = actual;
  if (rc != os2::NO_ERROR) {
    apiCode = rc;
    return kDiskReadError;
  }
  return 0;
}

uint32_t WriteHandle(uintptr_t handle, const char* source, uint32_t count, uint32_t& written,
                     uint32_t& apiCode) {
  os2::ULONG actual = 0;
  os2::APIRET rc = os2::DosWrite(static_cast<os2::HFILE>(handle), source, count, &actual);
  written = actual;
  if (rc != os2::NO_ERROR) {
    apiCode = rc;
    return kDiskWriteError;
  }
  return 0;
}

uint32_t FlushHandle(uintptr_t handle, uint32_t& apiCode, bool& stoppedShort) {
  os2::APIRET rc = os2::DosResetBuffer(static_cast<os2::HFILE>(handle));
  // As DosWrite tells it by the count, a full device is a short write, not a failure.
  stoppedShort = rc == os2::ERROR_DISK_FULL;
  if (rc != os2::NO_ERROR && !stoppedShort) {
    apiCode = rc;
    return kDiskWriteError;
  }
  return 0;
}

void ReportRunError(std::string_view message) {
  WriteReport(message);
}

void ReportLastResort(std::string_view message) {
  WriteReport(message);
}

void ReportIoError(uint32_t status, uint32_t apiCode) {
  std::string text = "I/O error: status = " + FormatUnsigned(status) +
                     "  API code = " + FormatUnsigned(apiCode) + "\r\n";
  WriteReport(text);
}

uint32_t CodeOffset(uintptr_t address) {
  os2::ULONG module = 0;
  os2::ULONG object = 0;
  os2::ULONG offset = 0;
  os2::DosQueryModFromEIP(&module, &object, 0, nullptr, &offset, address);
  return offset;
}

void* AllocateBlock(std::size_t bytes) {
  return std::malloc(bytes != 0 ? bytes : 1);
}

bool FreeBlock(void* block) {
  std::free(block);
  return true;
}

void EndProcess(int32_t exitCode) {
  os2::DosExit(os2::EXIT_PROCESS, static_cast<os2::ULONG>(exitCode));
}

}  // namespace karn::flavour

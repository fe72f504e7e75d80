#include "platform/os2/doscalls.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "device/clock/program_clock.h"
#include "device/process/process.h"
#include "device/terminal/terminal.h"
#include "platform/os2/screen_pacing.h"

namespace os2 {
namespace {

APIRET FromErrno(int error, APIRET fallback) {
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

APIRET DosWrite(HFILE file, const void* buffer, ULONG length, ULONG* actual) {
  *actual = 0;
  if (file == 2) {
    std::ptrdiff_t n = device::WriteToHostErrorStream(buffer, length);
    if (n < 0) return FromErrno(errno, ERROR_WRITE_FAULT);
    *actual = static_cast<ULONG>(n);
    return NO_ERROR;
  }
  const char* bytes = static_cast<const char*>(buffer);
  while (*actual < length) {
    ssize_t n = ::write(static_cast<int>(file), bytes + *actual, length - *actual);
    if (n < 0) {
      if (errno == EINTR) continue;
      // As on OS/2, a full device and a failure after part of the data went out are not
      // errors: the call succeeds and `actual` tells how much was written.
      if (errno == ENOSPC || *actual > 0) break;
      return FromErrno(errno, ERROR_WRITE_FAULT);
    }
    if (n == 0) break;
    *actual += static_cast<ULONG>(n);
  }
  return NO_ERROR;
}

APIRET DosResetBuffer(HFILE file) {
  if (file != 1) return NO_ERROR;  // nothing else is held back
  device::Terminal* terminal = device::TerminalInUse();
  if (terminal == nullptr) return NO_ERROR;
  terminal->Restore();
  int error = terminal->OutputError();
  return error == 0 ? NO_ERROR : FromErrno(error, ERROR_WRITE_FAULT);
}

APIRET DosRead(HFILE file, void* buffer, ULONG length, ULONG* actual) {
  *actual = 0;
  for (;;) {
    ssize_t n = ::read(static_cast<int>(file), buffer, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return FromErrno(errno, ERROR_READ_FAULT);
    }
    *actual = static_cast<ULONG>(n);
    return NO_ERROR;
  }
}

void DosExit(ULONG /*action*/, ULONG result) {
  device::EndHostProcess(result);
}

APIRET DosQuerySysInfo(ULONG first, ULONG last, void* buffer, ULONG length) {
  if (first != QSV_MS_COUNT || last != QSV_MS_COUNT || length < sizeof(ULONG)) {
    return ERROR_INVALID_PARAMETER;
  }
  ULONG ms = static_cast<ULONG>(device::ProgramClock().MonotonicNanoseconds() / 1'000'000u);
  std::memcpy(buffer, &ms, sizeof ms);
  return NO_ERROR;
}

APIRET DosSleep(ULONG milliseconds) {
  ScreenPause(true);
  device::ProgramClock().SleepMilliseconds(milliseconds);
  return NO_ERROR;
}

}  // namespace os2

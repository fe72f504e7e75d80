#include "lib/runtime/io_check.h"

#include "lib/runtime/flavour.h"
#include "lib/runtime/run_error.h"

namespace karn {

uint32_t IoStatus = 0;
uint32_t IoApiCode = 0;

__attribute__((noinline)) void IoCheck() {
  if (IoStatus == 0) return;
  IoCheckAt(CallerAddress(__builtin_return_address(0)));
}

void IoCheckAt(uintptr_t codeAddress) {
  if (IoStatus == 0) return;
  uint32_t status = IoStatus;
  uint32_t apiCode = IoApiCode;
  IoStatus = 0;
  IoApiCode = 0;
  flavour::ReportIoError(status, apiCode);
  RunErrorAt(static_cast<int32_t>(status), codeAddress);
}

}  // namespace karn

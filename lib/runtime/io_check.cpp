#include "lib/runtime/io_check.h"

#include "lib/runtime/flavour.h"
#include "lib/runtime/run_error.h"
#include "lib/runtime/text_channel.h"

namespace karn {

uint32_t IoStatus = 0;

__attribute__((noinline)) void IoCheck() {
  if (IoStatus == 0) return;
  uint32_t status = IoStatus;
  IoStatus = 0;
  uint32_t apiCode = StandardOutput.apiCode != 0 ? StandardOutput.apiCode : StandardInput.apiCode;
  flavour::ReportIoError(status, apiCode);
  RunErrorAt(static_cast<int32_t>(status),
             reinterpret_cast<uintptr_t>(__builtin_return_address(0)) - 1);
}

}  // namespace karn

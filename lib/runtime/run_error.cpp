#include "lib/runtime/run_error.h"

#include <link.h>

#include <atomic>
#include <cstdio>

#include "lib/runtime/exit_chain.h"
#include "lib/runtime/flavour.h"

namespace karn {

int32_t ErrorNumber = 0;
uint32_t ErrorAddress = 0;

namespace {

std::atomic<bool> reporting{false};

int FirstObject(dl_phdr_info* info, size_t, void* result) {
  *static_cast<uintptr_t*>(result) = static_cast<uintptr_t>(info->dlpi_addr);
  return 1;  // the executable comes first
}

}  // namespace

uintptr_t ExecutableLoadAddress() {
  static const uintptr_t loadAddress = [] {
    uintptr_t address = 0;
    dl_iterate_phdr(FirstObject, &address);
    return address;
  }();
  return loadAddress;
}

void FormatRunErrorMessage(int32_t number, uint32_t address, char (&text)[40]) {
  std::snprintf(text, sizeof text, "RunError #%d at %08X\r\n", static_cast<int>(number),
                static_cast<unsigned>(address));
}

__attribute__((noinline)) void RunError(int32_t number) {
  // The return address lies after the call; one byte back is inside the calling instruction.
  RunErrorAt(number, reinterpret_cast<uintptr_t>(__builtin_return_address(0)) - 1);
}

void RunErrorAt(int32_t number, uintptr_t codeAddress) {
  if (reporting.exchange(true)) {
    // An error while an error is being reported: end at once.
    flavour::EndProcess(kExitRunError);
  }
  ErrorNumber = number;
  ErrorAddress = static_cast<uint32_t>(codeAddress - ExecutableLoadAddress());
  ExitCode = kExitRunError;
  RunExitProcedures();
  char message[40];
  FormatRunErrorMessage(ErrorNumber, ErrorAddress, message);
  flavour::ReportRunError(message);
  flavour::EndProcess(kExitRunError);
}

}  // namespace karn

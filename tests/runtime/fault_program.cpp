// A small program that ends in the run-time error its argument names. The tests run it and
// look up the reported address with addr2line; each faulting line carries a "fault:" mark.

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>

#include "lib/runtime/exit_chain.h"
#include "lib/runtime/run_error.h"
#include "lib/runtime/startup.h"
#include "lib/runtime/text_output.h"

namespace karn {
extern const bool IsConsoleProgram = true;
}

namespace {

volatile int32_t zero = 0;
volatile int* volatile nowhere = nullptr;

__attribute__((noinline, no_sanitize("undefined", "address"))) void Divide() {
  zero = 1000 / zero;  // fault: divide
}

__attribute__((noinline, no_sanitize("undefined", "address"))) void Access() {
  *nowhere = 1;  // fault: access
}

__attribute__((noinline)) void Call() {
  karn::RunError(karn::run_error::kHeapOverflow);  // fault: call
}

// Ctrl+C arrives inside the C library, which raise() enters.
__attribute__((noinline)) void Interrupt() {
  std::raise(SIGINT);  // fault: signal
}

__attribute__((noinline)) void WriteToClosedOutput() {
  ::close(1);
  karn::WriteLine("lost");  // fault: write
}

}  // namespace

int main(int argc, char** argv) {
  karn::StartRuntime();
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "divide") == 0) Divide();
  if (std::strcmp(mode, "access") == 0) Access();
  if (std::strcmp(mode, "call") == 0) Call();
  if (std::strcmp(mode, "write") == 0) WriteToClosedOutput();
  if (std::strcmp(mode, "signal") == 0) Interrupt();
  karn::Halt(karn::kExitNormal);
}

#include "lib/runtime/startup.h"

#include <cstdint>
#include <new>

#include "lib/runtime/exceptions.h"
#include "lib/runtime/exit_chain.h"
#include "lib/runtime/flavour.h"
#include "lib/runtime/io_check.h"
#include "lib/runtime/run_error.h"
#include "lib/runtime/runtime_started.h"
#include "lib/runtime/text_channel.h"

namespace karn {

// A program that does not define it is a console program (startup.h).
[[gnu::weak]] extern const bool IsConsoleProgram = true;

bool RuntimeStarted = false;

extern const bool AllocationFunctionsReplaced;

namespace {

// The over-aligned allocation functions end here when memory runs out (new_delete.cpp has
// the others).
void OnOutOfMemory() {
  RunError(run_error::kHeapOverflow);
}

}  // namespace

void SetUpFloatingPointUnit() {
  // x87 control word: precision 64 bits (bits 8-9 = 11), round to nearest (bits 10-11 = 00),
  // invalid operation, division by zero and overflow unmasked (bits 0, 2, 3 clear);
  // denormal operand, underflow and precision masked (bits 1, 4, 5 set).
  constexpr uint16_t kControlWord = 0x0372;
  // SSE control and status: the same exceptions unmasked (invalid 7, zero divide 9 and
  // overflow 10 clear; denormal 8, underflow 11, precision 12 set), round to nearest, no
  // flush to zero, flags cleared.
  constexpr uint32_t kMxcsr = 0x1900;
  uint16_t controlWord = kControlWord;
  uint32_t mxcsr = kMxcsr;
  asm volatile("fnclex\n\tfldcw %0" : : "m"(controlWord));
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}

void StartRuntime() {
  SetUpFloatingPointUnit();
  ExitProcedureSlot = nullptr;
  ExitCode = kExitNormal;
  ErrorNumber = 0;
  ErrorAddress = 0;
  IoStatus = 0;
  IoApiCode = 0;
  InstallExceptionHandler();
  std::set_new_handler(OnOutOfMemory);
  // A reference that pulls new_delete.cpp into every program, ahead of a sanitizer's own
  // allocation functions.
  asm volatile("" : : "r"(&AllocationFunctionsReplaced));
  StandardInput = TextChannel{};
  StandardOutput = TextChannel{};
  ReopenForReading(StandardInput);
  ReopenForWriting(StandardOutput);
  RuntimeStarted = true;
}

}  // namespace karn

#include "lib/runtime/startup.h"

#include <fenv.h>

#include <cstdint>
#include <new>

#include "lib/runtime/exit_chain.h"
#include "lib/runtime/fault_handlers.h"
#include "lib/runtime/flavour.h"
#include "lib/runtime/run_error.h"
#include "lib/runtime/text_channel.h"

namespace karn {
namespace {

void OnOutOfMemory() { RunError(run_error::kHeapOverflow); }

}  // namespace

void SetUpFloatingPointUnit() {
  // x87: precision control 64-bit (bits 8-9 = 11), rounding to nearest (bits 10-11 = 00);
  // the exception masks are set below together with the SSE unit's.
  uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  control = static_cast<uint16_t>((control & ~0x0F00u) | 0x0300u);
  asm volatile("fldcw %0" : : "m"(control));
  fesetround(FE_TONEAREST);
  feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

void StartRuntime() {
  SetUpFloatingPointUnit();
  ExitProcedureSlot = nullptr;
  InstallFaultHandlers();
  flavour::InstallFlavourSignals();
  std::set_new_handler(OnOutOfMemory);
  StandardInput = TextChannel{};
  StandardOutput = TextChannel{};
  ReopenForReading(StandardInput);
  ReopenForWriting(StandardOutput);
}

}  // namespace karn

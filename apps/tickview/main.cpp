// tickview: an OS/2 console program.

#include "apps/tickview/tickview.h"
#include "lib/console/console.h"
#include "lib/runtime/exit_chain.h"
#include "lib/runtime/startup.h"
#include "lib/timing/cpu_speed.h"

namespace karn {
extern const bool IsConsoleProgram = true;
}

int main() {
  karn::StartRuntime();
  karn::StartConsoleModule();
  karn::InitTimingLibrary();
  karn::RunTickview();
  karn::Halt(karn::kExitNormal);
}

// vecbench: an OS/2 console program.

#include "apps/vecbench/vecbench.h"
#include "lib/runtime/exit_chain.h"
#include "lib/runtime/startup.h"
#include "lib/timing/cpu_speed.h"

namespace karn {
extern const bool IsConsoleProgram = true;
}

int main() {
  karn::StartRuntime();
  karn::InitTimingLibrary();
  karn::RunVecbench();
  karn::Halt(karn::kExitNormal);
}

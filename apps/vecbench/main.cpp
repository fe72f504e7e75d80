// vecbench: an OS/2 console program.

#include "apps/vecbench/vecbench.h"
#include "karn/runtime.h"
#include "karn/timing.h"

namespace karn {
extern const bool IsConsoleProgram = true;
}

int main() {
  karn::StartRuntime();
  karn::InitTimingLibrary();
  karn::RunVecbench();
  karn::Halt(karn::kExitNormal);
}

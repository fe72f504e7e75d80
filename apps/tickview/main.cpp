// tickview: an OS/2 console program.

#include "apps/tickview/tickview.h"
#include "karn/console.h"
#include "karn/runtime.h"
#include "karn/timing.h"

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

// scribble: a Win32 windowed program.

#include "apps/scribble/scribble.h"
#include "karn/console.h"
#include "karn/graph.h"
#include "karn/runtime.h"
#include "karn/sound.h"
#include "karn/timing.h"

namespace karn {
extern const bool IsConsoleProgram = false;
}

int main() {
  karn::StartRuntime();
  karn::InitSoundModule();
  karn::StartGraphicsLibrary();
  karn::InitTimingLibrary();
  karn::StartConsoleModule();
  karn::ResetMouseState();
  karn::RunScribble();
  karn::Halt(karn::kExitNormal);
}

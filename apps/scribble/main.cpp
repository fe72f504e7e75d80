// scribble: a Win32 windowed program.

#include "apps/scribble/scribble.h"
#include "lib/console/console.h"
#include "lib/graph/display_mode.h"
#include "lib/graph/mouse.h"
#include "lib/runtime/exit_chain.h"
#include "lib/runtime/startup.h"
#include "lib/sound/sound_module.h"
#include "lib/timing/cpu_speed.h"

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

// Runs the sound module's start-up and exit as scribble does and prints what it bound: one
// line per entry (its answer, or "null"), then the exit chain's steps.

#include <cstdio>

#include "lib/runtime/exit_chain.h"
#include "lib/runtime/startup.h"
#include "lib/sound/sound_module.h"

namespace karn {
extern const bool IsConsoleProgram = false;
}

namespace {

template <typename Entry, typename... Arguments>
void Show(const char* name, Entry entry, Arguments... arguments) {
  if (entry == nullptr) {
    std::printf("%s null\n", name);
  } else {
    std::printf("%s %d\n", name, static_cast<int>(entry(arguments...)));
  }
}

void EarlierExitProcedure() {
  std::printf("earlier exit procedure\n");
  std::fflush(stdout);
}

}  // namespace

int main() {
  using namespace karn;
  StartRuntime();
  ExitProcedureSlot = EarlierExitProcedure;
  InitSoundModule();
  std::printf("handle %s\n", SoundLibraryHandle == nullptr ? "null" : "set");
  Show("DirectSoundCreate", DirectSoundCreate, nullptr, nullptr, nullptr);
  Show("DirectSoundEnumerateA", DirectSoundEnumerateA, nullptr, nullptr);
  Show("DirectSoundEnumerate", DirectSoundEnumerate, nullptr, nullptr);
  Show("DirectSoundCaptureCreate", DirectSoundCaptureCreate, nullptr, nullptr, nullptr);
  Show("DirectSoundCaptureEnumerateA", DirectSoundCaptureEnumerateA, nullptr, nullptr);
  Show("DirectSoundCaptureEnumerate", DirectSoundCaptureEnumerate, nullptr, nullptr);
  std::printf("running on\n");
  std::fflush(stdout);
  Halt(kExitNormal);
}

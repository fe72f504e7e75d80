// A Windows-flavour console program for the end-to-end test: it reads lines through the
// standard input channel (the console module's reader thread, key queue and line editor)
// and prints each back in brackets, until the line "bye". After the line "nobreak" Ctrl+C
// is no longer caught.

#include <string>

#include "karn/console.h"
#include "karn/runtime.h"

namespace karn {
extern const bool IsConsoleProgram = true;
}

int main() {
  using namespace karn;
  StartRuntime();
  StartConsoleModule();
  WriteLine("Console echo: type a line; \"bye\" ends.");
  std::string line;
  for (;;) {
    Write("> ");
    if (!ReadLine(line)) break;
    WriteLine("[", line, "]");
    if (line == "bye") break;
    if (line == "nobreak") CatchBreak.store(false);
  }
  Halt(kExitNormal);
}

// A Win32-flavour console program on the installed Karn library: reads lines from standard
// input until its end or an empty line, and writes each back numbered, with its length.

#include <karn/console.h>
#include <karn/runtime.h>

#include <cstdint>
#include <string>

// karn::IsConsoleProgram is left to its default: a console program.

int main() {
  using namespace karn;
  StartRuntime();
  StartConsoleModule();

  WriteLine("Type lines; an empty line or the end of input ends.");
  std::string line;
  uint32_t count = 0;
  while (ReadLine(line) && !line.empty()) {
    ++count;
    WriteLine(Unsigned{count}, ": ", line, " (", Unsigned{static_cast<uint32_t>(line.size())},
              " characters)");
  }
  WriteLine(Unsigned{count}, " lines read.");
  Halt(kExitNormal);
}

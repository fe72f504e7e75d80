// A console clock built on the installed Karn library: the time of day and how long the
// clock has run, redrawn five times a second on the OS/2 console, until a key is pressed or
// for five seconds. Standard output need not be a terminal: the final screen is then written
// as plain lines at the end.

#include <cstdint>
#include <ctime>
#include <string>

#include <karn/console.h>
#include <karn/runtime.h>
#include <karn/timing.h>

namespace karn {
extern const bool IsConsoleProgram = true;  // a console program, not a windowed one
}  // namespace karn

namespace {

constexpr uint32_t kRunMilliseconds = 5000;
constexpr int32_t kRedrawMilliseconds = 200;  // waits this long sleep, not spin

std::string TimeOfDay() {
  std::time_t now = std::time(nullptr);
  char text[16] = "--:--:--";
  if (const std::tm* local = std::localtime(&now))
    std::strftime(text, sizeof text, "%H:%M:%S", local);
  return text;
}

}  // namespace

int main() {
  using namespace karn;
  StartRuntime();
  StartConsoleModule();
  InitTimingLibrary();

  ClearWindow();
  HideTextCursor();
  WriteLine("Karn clock on a ", Unsigned{GetCpuSpeed()}, " MHz ", CpuNames[GetCpuType()].View());
  MoveCursor(1, 6);
  WriteLine("Any key stops the clock; it stops by itself after ", Unsigned{kRunMilliseconds / 1000},
            " seconds.");

  IntervalTimer running = {};
  IntervalTimerStart(running);
  bool keyPressed = false;
  while (!keyPressed && IntervalTimerElapsed(running) < kRunMilliseconds) {
    MoveCursor(1, 3);
    WriteLine("Time of day : ", TimeOfDay());
    WriteLine("Running for : ", Fixed{IntervalTimerElapsed(running) / 1000.0L, 5, 1}, " s");
    DelayMilliseconds(kRedrawMilliseconds);
    if (IsKeyWaiting()) {
      if (WaitKey() == 0) WaitKey();  // an extended key's second code
      keyPressed = true;
    }
  }
  IntervalTimerStop(running);

  RestoreTextCursor();
  MoveCursor(1, 7);
  WriteLine(keyPressed ? "Stopped by a key after " : "Stopped by itself after ",
            Fixed{running.total / 1000.0L, 0, 1}, " seconds.");
  Halt(kExitNormal);
}

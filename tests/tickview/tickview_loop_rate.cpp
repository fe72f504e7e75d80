// Measures tickview's display loop on the terminal it runs in: tickview's own start-up and
// screen, then its display loop for a fixed time (keys still work: Esc ends it early),
// then a report on the error stream after the terminal is given back:
//   passes of the display loop per second, bytes and frames written per second during the
//   loop, and the time from main() to the first frame on the terminal.
// Run it in a terminal (tmux at 80 x 25 for the figures in the notes):
//   tickview_loop_rate [seconds]

#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "apps/tickview/tickview.h"
#include "device/process/process.h"
#include "device/terminal/host_terminal.h"
#include "device/terminal/terminal.h"
#include "lib/console/console.h"
#include "lib/runtime/startup.h"
#include "lib/timing/cpu_speed.h"
#include "lib/timing/run_clock.h"

namespace karn {
extern const bool IsConsoleProgram = true;
}

namespace {

double Seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
  double start = Seconds();
  double loopSeconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  karn::StartRuntime();
  karn::StartConsoleModule();
  karn::InitTimingLibrary();
  karn::RunClockStart();
  karn::ShowDemoScreen();
  bool going = karn::DisplayLoopPass();
  auto* host = dynamic_cast<device::HostTerminal*>(&device::CurrentTerminal());
  if (host == nullptr) return 1;
  host->Flush();
  double firstScreen = Seconds() - start;

  uint64_t bytesBefore = host->BytesWritten();
  uint64_t framesBefore = host->FramesWritten();
  uint64_t passes = 0;
  double loopStart = Seconds();
  double loopEnd = loopStart;
  while (going && (loopEnd = Seconds()) - loopStart < loopSeconds) {
    going = karn::DisplayLoopPass();
    ++passes;
  }
  double elapsed = loopEnd - loopStart;
  uint64_t bytes = host->BytesWritten() - bytesBefore;
  uint64_t frames = host->FramesWritten() - framesBefore;
  karn::ShowRunningTime();

  char report[512];
  int n =
      std::snprintf(report, sizeof report,
                    "first screen after %.1f ms\r\n"
                    "display loop: %.2f s, %llu passes (%.0f per second)\r\n"
                    "written during the loop: %llu bytes in %llu frames "
                    "(%.0f bytes and %.1f frames per second)\r\n",
                    firstScreen * 1e3, elapsed, static_cast<unsigned long long>(passes),
                    static_cast<double>(passes) / elapsed, static_cast<unsigned long long>(bytes),
                    static_cast<unsigned long long>(frames), static_cast<double>(bytes) / elapsed,
                    static_cast<double>(frames) / elapsed);
  device::WriteToHostErrorStream(report, static_cast<size_t>(n));  // after the restore
  return 0;
}

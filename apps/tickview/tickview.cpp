#include "apps/tickview/tickview.h"

#include "lib/console/console.h"
#include "lib/console/os2/console_os2.h"
#include "lib/runtime/real48.h"
#include "lib/runtime/text_output.h"
#include "lib/timing/timing.h"

namespace karn {

IntervalTimer Timer1 = {};
IntervalTimer Timer2 = {};
uint8_t DemoKey = 0;

namespace {

constexpr uint8_t kEscKey = 27;
constexpr uint8_t kRestartKey1 = '1';
constexpr uint8_t kRestartKey2 = '2';

constexpr const char* kSupport[2] = {"Not supported", "Supported"};

void WriteTimerLine(const char* label, const IntervalTimer& timer, const char* hint) {
  double resolution = 0;
  IntervalTimerResolution(timer, resolution);
  WriteLine(label, FormatSeconds(IntervalTimerElapsed(timer), resolution), hint);
}

}  // namespace

std::string FormatSeconds(uint32_t count, double resolution) {
  long double product = static_cast<long double>(count) * static_cast<long double>(resolution);
  double seconds = CutToReal48(static_cast<double>(product));
  std::string text = FormatFixed(seconds, 10, 2);
  for (char& c : text) {
    if (c == ' ') c = '0';
  }
  return text;
}

int32_t WholeSeconds(uint32_t milliseconds) {
  return static_cast<int32_t>((static_cast<uint64_t>(milliseconds) + 500) / 1000);
}

void ShowDemoScreen() {
  ClearWindow();
  HideTextCursor();
  WriteLine("Kel Timer Demo");
  WriteLine("Karn library demonstration program");
  WriteLine();
  WriteLine("CPU type          : ", CpuNames[GetCpuType()].View());
  WriteLine("CPU speed         : ", Unsigned{GetCpuSpeed()}, " Mhz");
  WriteLine("RDTSC instruction : ", kSupport[HasTimeStampCounter()]);
  WriteLine("MMX technology    : ", kSupport[HasMmx()]);
  WriteLine("3DNow! technology : ", kSupport[Has3DNow()]);
  IntervalTimerStart(Timer1);
  IntervalTimerStart(Timer2);
  MoveCursor(1, 13);
  WriteLine("Press \"Esc\" to quit this test");
}

bool DisplayLoopPass() {
  DemoKey = IsKeyWaiting() ? WaitKey() : 0;
  MoveCursor(1, 10);
  WriteTimerLine("QRX Timer #1      : ", Timer1, "   - press `1` to restart this timer");
  WriteTimerLine("QRX Timer #2      : ", Timer2, "   - press `2` to restart this timer");
  if (DemoKey == kRestartKey1) IntervalTimerRestart(Timer1);
  if (DemoKey == kRestartKey2) IntervalTimerRestart(Timer2);
  return DemoKey != kEscKey;
}

void ShowRunningTime() {
  DelayMilliseconds(500);
  IntervalTimerStop(Timer1);
  IntervalTimerStop(Timer2);
  RestoreTextCursor();
  RunClockStop();
  WriteLine();
  WriteLine("Test performing time: ", Signed{WholeSeconds(RunClockCount())}, " secs.");
}

void RunTickview() {
  RunClockStart();
  ShowDemoScreen();
  while (DisplayLoopPass()) {
  }
  ShowRunningTime();
}

}  // namespace karn

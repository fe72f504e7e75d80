// Measures scribble on the screen it runs on (DISPLAY): the program's own start-up and main
// body, with the key test's message queue counted, then a report on the error stream:
//   passes of the paint loop per second, in all and while the left button is held (drawing),
//   the time from main() to the end of the mode set, and the time of a fill of the whole
//   drawing area (measured before the main body, on the same mode).
// Drive it with xdotool (tests/scribble/measure_scribble.py does).

#include <time.h>

#include <cstdio>

#include "apps/scribble/scribble.h"
#include "lib/console/console.h"
#include "lib/console/win32/window_messages.h"
#include "lib/graph/display_mode.h"
#include "lib/graph/graph_state.h"
#include "lib/graph/mouse.h"
#include "lib/graph/seed_fill.h"
#include "lib/graph/window_procedure.h"
#include "lib/runtime/exit_chain.h"
#include "lib/runtime/startup.h"
#include "lib/sound/sound_module.h"
#include "lib/timing/cpu_speed.h"

namespace karn {
extern const bool IsConsoleProgram = false;
}

namespace {

double Seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

karn::PeekedMessage (*realPeek)() = nullptr;
long passes = 0;
long drawingPasses = 0;
double firstDrawing = 0;
double lastDrawing = 0;
double loopStart = 0;

// Each pass of the paint loop ends with one peek that finds the queue empty.
karn::PeekedMessage CountingPeek() {
  karn::PeekedMessage message = realPeek();
  if (message == karn::PeekedMessage::None) {
    if (passes++ == 0) loopStart = Seconds();
    if (karn::LeftButtonDown) {
      const double now = Seconds();
      if (drawingPasses++ == 0) firstDrawing = now;
      lastDrawing = now;
    }
  }
  return message;
}

double fillSeconds = 0;
double modeSetSeconds = 0;
double start = 0;

void Report() {
  const double loopSeconds = Seconds() - loopStart;
  std::fprintf(stderr, "mode set %.0f ms after main()\n", 1000 * modeSetSeconds);
  std::fprintf(stderr, "fill of the drawing area: %.2f ms\n", 1000 * fillSeconds);
  std::fprintf(stderr, "paint loop: %ld passes in %.2f s = %.0f per second\n", passes, loopSeconds,
               passes / loopSeconds);
  if (drawingPasses > 1) {
    std::fprintf(stderr, "while drawing: %ld passes in %.2f s = %.0f per second\n", drawingPasses,
                 lastDrawing - firstDrawing, (drawingPasses - 1) / (lastDrawing - firstDrawing));
  }
}

// Fills the whole drawing area (black, bounded by the band) with white and back, 20 times.
void MeasureFill() {
  karn::OpenGraphicsMode(640, 480, 8);
  const double opened = Seconds();
  modeSetSeconds = opened - start;
  if (karn::QueryResult() != 0) return;
  karn::DrawColourBand();
  constexpr int kFills = 20;
  for (int i = 0; i < kFills; ++i) {
    karn::SelectFillColour(i % 2 == 0 ? 15 : 0);
    karn::FillRegion(320, 200);
  }
  fillSeconds = (Seconds() - opened) / kFills;
}

}  // namespace

int main() {
  start = Seconds();
  karn::StartRuntime();
  karn::InitSoundModule();
  karn::StartGraphicsLibrary();
  karn::InitTimingLibrary();
  karn::StartConsoleModule();
  karn::ResetMouseState();
  realPeek = karn::ThreadMessageQueue.peekMessage;
  karn::ThreadMessageQueue.peekMessage = CountingPeek;
  MeasureFill();
  karn::RunScribble();
  Report();
  karn::Halt(karn::kExitNormal);
}

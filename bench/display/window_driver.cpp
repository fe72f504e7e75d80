// Drives a drawing program on an X screen as a user would and measures what the user feels:
// XTest moves the pointer and holds the left button, XDamage on the root window (whose
// damage takes in every window's drawing) shows when pixels changed.
//
//   DISPLAY=:N window_driver [--samples N] [--seconds S] [--start-only] [--server-pid PID]
//                            -- PROGRAM [ARGS...]
//
// The program is started by the driver and ended with Escape (with --start-only, as soon as
// the colour band shows: the first two figures alone). Prints one figure a line:
//   first_damage_ms    exec -> the first pixels drawn by anyone (the window mapped)
//   band_pixel_ms      exec -> the first non-black pixel in the column at 3/8 of the screen's
//                      width (the colour band: nothing else is drawn there at start)
//   latency_*_ms       motion -> damage with the button held (a stroke and the pointer), each
//                      motion after a quiet spell; median, p10, p90
//   drawing_*          the button held and 1000 motions a second: the program's share of a
//                      core, the X server's (with --server-pid: presenting moves work into
//                      the server) and both together (nanoseconds on a processor, from
//                      /proc/PID/task/*/schedstat), frames a second (bursts of damage),
//                      processor time per frame (program and server), damaged pixels per
//                      frame, the program's wake-ups a second (context switches)
//   moving_*           the same without the button
// The screen should have a black root (Xvfb -br) and no window manager.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/x_driver.h"

namespace {

using namespace bench;

Window root = 0;
int screenWidth = 0;
int screenHeight = 0;

// Page coordinates (640 x 480, the page centred and as large as fits) to the screen. Answers
// when the motion was sent: the time before the flush, which may not return before the
// server and the program have run.
double MovePointer(double pageX, double pageY) {
  const double scale = std::min(screenWidth / 640.0, screenHeight / 480.0);
  const double x = screenWidth / 2.0 + (pageX - 320) * scale;
  const double y = screenHeight / 2.0 + (pageY - 240) * scale;
  XTestFakeMotionEvent(display, -1, static_cast<int>(x), static_cast<int>(y), CurrentTime);
  const double sent = NowMs();
  XFlush(display);
  return sent;
}

bool BandShown() {
  XImage* column = XGetImage(display, root, screenWidth * 3 / 8, 0, 1,
                             static_cast<unsigned>(screenHeight), AllPlanes, ZPixmap);
  if (column == nullptr) return false;
  bool shown = false;
  for (int y = 0; y < screenHeight && !shown; ++y) {
    shown = (XGetPixel(column, 0, y) & 0xFFFFFF) != 0;
  }
  XDestroyImage(column);
  return shown;
}

// Motions at 1000 a second for `seconds` along an ellipse over the drawing area, about two
// page pixels apart; prints the program's share of a core and its frames.
void MeasureMotion(const char* name, double seconds) {
  constexpr double kStep = 2 * M_PI / 550;
  damage = DamageLog{};
  const double cpuBefore = ProgramCpuSeconds();
  const double serverBefore = CpuSeconds(server);
  const uint64_t switchesBefore = ContextSwitches(program);
  const double start = NowMs();
  const double end = start + seconds * 1e3;
  uint64_t motions = 0;
  for (double next = start; next < end; next += 1.0) {
    Pump(next, false);
    const double angle = kStep * static_cast<double>(motions);
    MovePointer(320 + 220 * std::cos(angle), 220 + 150 * std::sin(angle));
    ++motions;
  }
  const double cpu = ProgramCpuSeconds() - cpuBefore;
  const double serverCpu = CpuSeconds(server) - serverBefore;
  const auto switches = static_cast<double>(ContextSwitches(program) - switchesBefore);
  const double elapsed = (NowMs() - start) / 1e3;
  const double frames = static_cast<double>(damage.frames);
  std::printf("%s_motions_per_s %.0f\n", name, static_cast<double>(motions) / elapsed);
  std::printf("%s_cpu_percent %.3f\n", name, 100 * cpu / elapsed);
  std::printf("%s_server_cpu_percent %.3f\n", name, 100 * serverCpu / elapsed);
  std::printf("%s_total_cpu_percent %.3f\n", name, 100 * (cpu + serverCpu) / elapsed);
  std::printf("%s_wakeups_per_s %.0f\n", name, switches / elapsed);
  std::printf("%s_fps %.1f\n", name, frames / elapsed);
  std::printf("%s_cpu_per_frame_ms %.4f\n", name, frames == 0 ? -1.0 : 1e3 * cpu / frames);
  std::printf("%s_total_cpu_per_frame_ms %.4f\n", name,
              frames == 0 ? -1.0 : 1e3 * (cpu + serverCpu) / frames);
  std::printf("%s_damage_kpx_per_frame %.1f\n", name,
              damage.frames == 0
                  ? -1.0
                  : static_cast<double>(damage.pixels) / 1e3 / static_cast<double>(damage.frames));
}

// Motion -> damage after quiet spells of 40-90 ms (no phase to any frame grid), the button
// held: a random walk of 4-12 page pixels a step over the drawing area.
void MeasureLatency(int samples) {
  std::mt19937 random(20);
  std::uniform_real_distribution<double> quiet(40, 90);
  std::uniform_real_distribution<double> step(-12, 12);
  double x = 320;
  double y = 220;
  std::vector<double> latencies;
  int missed = 0;
  for (int i = 0; i < samples; ++i) {
    damage = DamageLog{};
    Pump(NowMs() + quiet(random), false);
    double nextX = 0;
    double nextY = 0;
    do {
      nextX = std::clamp(x + step(random), 60.0, 580.0);
      nextY = std::clamp(y + step(random), 60.0, 400.0);
    } while (std::abs(nextX - x) < 4 && std::abs(nextY - y) < 4);
    x = nextX;
    y = nextY;
    damage = DamageLog{};
    const double sent = MovePointer(x, y);
    if (Pump(sent + 1000, true)) {
      latencies.push_back(damage.first - sent);
    } else {
      ++missed;
    }
  }
  std::printf("latency_samples %zu\n", latencies.size());
  std::printf("latency_missed %d\n", missed);
  std::printf("latency_median_ms %.2f\n", Percentile(latencies, 0.5));
  std::printf("latency_p10_ms %.2f\n", Percentile(latencies, 0.1));
  std::printf("latency_p90_ms %.2f\n", Percentile(latencies, 0.9));
}

bool Ended(int& status, double withinMs) {
  const double end = NowMs() + withinMs;
  do {
    if (waitpid(program, &status, WNOHANG) == program) return true;
    SleepUntilMs(NowMs() + 10);
  } while (NowMs() < end);
  return false;
}

void End() {
  const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
  XTestFakeKeyEvent(display, escape, True, CurrentTime);
  XTestFakeKeyEvent(display, escape, False, CurrentTime);
  XFlush(display);
  int status = 0;
  if (Ended(status, 5000)) {
    std::printf("escape_ends_it %s\n", WIFEXITED(status) ? "yes" : "no (signalled)");
    return;
  }
  std::printf("escape_ends_it no (killed)\n");
  kill(program, SIGKILL);
  waitpid(program, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  int samples = 80;
  double seconds = 4;
  bool startOnly = false;
  int first = 1;
  for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
    if (std::strcmp(argv[first], "--start-only") == 0) {
      startOnly = true;
    } else if (std::strcmp(argv[first], "--samples") == 0 && first + 1 < argc) {
      samples = std::atoi(argv[++first]);
    } else if (std::strcmp(argv[first], "--seconds") == 0 && first + 1 < argc) {
      seconds = std::atof(argv[++first]);
    } else if (std::strcmp(argv[first], "--server-pid") == 0 && first + 1 < argc) {
      server = std::atoi(argv[++first]);
    }
  }
  if (first + 1 >= argc) {
    std::fprintf(stderr,
                 "usage: window_driver [--samples N] [--seconds S] [--start-only] "
                 "[--server-pid PID] -- PROGRAM [ARGS...]\n");
    return 2;
  }
  display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_driver: no X display\n");
    return 1;
  }
  int damageErrorBase = 0;
  int xtest[4] = {};
  if (!XDamageQueryExtension(display, &damageEventBase, &damageErrorBase) ||
      !XTestQueryExtension(display, &xtest[0], &xtest[1], &xtest[2], &xtest[3])) {
    std::fprintf(stderr, "window_driver: the X server has no DAMAGE or no XTEST\n");
    return 1;
  }
  root = DefaultRootWindow(display);
  screenWidth = DisplayWidth(display, DefaultScreen(display));
  screenHeight = DisplayHeight(display, DefaultScreen(display));
  XDamageCreate(display, root, XDamageReportRawRectangles);
  MovePointer(320, 220);
  XSync(display, False);
  // A new damage object reports the whole root as damaged once.
  Pump(NowMs() + 50, false);
  damage = DamageLog{};

  const double started = NowMs();
  program = Start(argv + first + 1);
  double bandShown = -1;
  while (bandShown < 0 && NowMs() - started < 20000) {
    if (Pump(started + 20000, true) && BandShown()) bandShown = NowMs();
  }
  if (bandShown < 0) {
    std::fprintf(stderr, "window_driver: no colour band within 20 s\n");
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    return 1;
  }
  std::printf("first_damage_ms %.1f\n", damage.first - started);
  std::printf("band_pixel_ms %.1f\n", bandShown - started);
  WaitForQuiet(300, 3000);
  if (startOnly) {
    End();
    XCloseDisplay(display);
    return 0;
  }

  Button(true);
  WaitForQuiet(100, 1000);
  MeasureLatency(samples);
  MeasureMotion("drawing", seconds);
  Button(false);
  WaitForQuiet(200, 1000);
  MeasureMotion("moving", seconds);
  End();
  XCloseDisplay(display);
  return 0;
}

// Input-to-screen latency of a windowed program under X: moves the pointer with xdotool and
// reads the screen pixel under it until the program's dot shows (the window program plots a
// yellow dot where WM_MOUSEMOVE puts the pointer). Prints each trial and the median.
//
//   DISPLAY=:N input_latency [trials]     (a 640 x 480 screen with window_program on it)

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  const int trials = argc > 1 ? std::atoi(argv[1]) : 20;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  std::vector<double> latencies;
  for (int i = 0; i < trials; ++i) {
    const int x = 60 + 17 * i;
    const int y = 80 + 9 * i;
    const auto start = std::chrono::steady_clock::now();
    const std::string move = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y);
    if (std::system(move.c_str()) != 0) return 1;
    double elapsed = -1;
    for (;;) {
      XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
      const unsigned long pixel = image != nullptr ? XGetPixel(image, 0, 0) : 0;
      if (image != nullptr) XDestroyImage(image);
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
      if ((pixel & 0xFFFFFF) == 0xFCFC54) {  // palette entry 14, yellow
        elapsed = ms;
        break;
      }
      if (ms > 2000) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::printf("trial %2d: %.1f ms\n", i + 1, elapsed);
    if (elapsed >= 0) latencies.push_back(elapsed);
  }
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) {
    std::printf("median %.1f ms, worst %.1f ms over %zu trials (a frame is 16.7 ms)\n",
                latencies[latencies.size() / 2], latencies.back(), latencies.size());
  }
  XCloseDisplay(display);
  return 0;
}

// How long the terminal display's detection takes against one round trip to the terminal,
// run inside the terminal being measured: first primary device attributes alone, asked and
// answered 20 times (the round trip; the first answers also wake a terminal still starting),
// then the display's own probe, timed around the call. Writes its figures to FILE, one a line:
//   round_trip_median_ms, round_trip_min_ms, probe_ms, protocol, shared_memory, pixel_pointer,
//   cell_size
//
//   detection_time FILE

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "device/terminal_display/terminal_display.h"

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Asks for primary device attributes and reads up to the answer's final `c`; the time taken,
// or -1 when no answer came within a second.
double RoundTrip(int fd) {
  const double start = NowMs();
  if (write(fd, "\x1b[c", 3) != 3) return -1;
  char byte = 0;
  bool inAnswer = false;
  while (NowMs() - start < 1000) {
    pollfd in{fd, POLLIN, 0};
    if (poll(&in, 1, 100) <= 0) continue;
    if (read(fd, &byte, 1) != 1) return -1;
    if (byte == '?') inAnswer = true;
    if (inAnswer && byte == 'c') return NowMs() - start;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: detection_time FILE\n");
    return 2;
  }
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY);
  termios saved{};
  if (fd < 0 || tcgetattr(fd, &saved) != 0) return 1;
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  std::vector<double> trips;
  for (int i = 0; i < 20; ++i) {
    const double trip = RoundTrip(fd);
    if (trip >= 0) trips.push_back(trip);
  }
  tcsetattr(fd, TCSANOW, &saved);
  winsize size{};
  ioctl(fd, TIOCGWINSZ, &size);
  close(fd);

  device::TerminalDisplay& display = device::HostTerminalDisplay();
  const double start = NowMs();
  display.Probe();
  const double probe = NowMs() - start;

  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) return 1;
  std::sort(trips.begin(), trips.end());
  std::fprintf(out, "round_trips %zu\n", trips.size());
  if (!trips.empty()) {
    std::fprintf(out, "round_trip_median_ms %.3f\n", trips[trips.size() / 2]);
    std::fprintf(out, "round_trip_min_ms %.3f\n", trips.front());
  }
  std::fprintf(out, "probe_ms %.3f\n", probe);
  std::fprintf(out, "protocol %s\n", display.Protocol().name);
  std::fprintf(out, "shared_memory %s\n", display.Abilities().kittySharedMemory ? "yes" : "no");
  std::fprintf(out, "pixel_pointer %s\n", display.Abilities().pixelPointer ? "yes" : "no");
  // The cell as the terminal said it (CSI 16 t), else as the window's size gives it.
  uint32_t cellWidth = display.Abilities().cellWidth;
  uint32_t cellHeight = display.Abilities().cellHeight;
  if ((cellWidth == 0 || cellHeight == 0) && size.ws_col > 0 && size.ws_row > 0) {
    cellWidth = size.ws_xpixel / size.ws_col;
    cellHeight = size.ws_ypixel / size.ws_row;
  }
  std::fprintf(out, "cell_size %ux%u\n", cellWidth, cellHeight);
  std::fclose(out);
  return 0;
}

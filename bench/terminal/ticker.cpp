// The least a terminal program does to be tickview on screen while nobody types, as the
// reference its idle figures are compared against: the screen once, then the two timer lines
// written again at 60 frames a second, waiting for a key until the next frame's deadline
// (poll). One wake-up a frame; Esc ends it.
//
//   ticker

#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int64_t kFrameNs = 16'666'667;

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000 + now.tv_nsec;
}

void Write(const char* text) {
  for (size_t left = std::strlen(text); left > 0;) {
    const ssize_t written = write(STDOUT_FILENO, text, left);
    if (written <= 0) return;
    text += written;
    left -= static_cast<size_t>(written);
  }
}

void TimerLines(int64_t hundredths) {
  char text[256];
  std::snprintf(text, sizeof text,
                "\x1b[10;1HQRX Timer #1      : %07lld.%02lld   - press `1` to restart this timer"
                "\x1b[11;1HQRX Timer #2      : %07lld.%02lld   - press `2` to restart this timer",
                static_cast<long long>(hundredths / 100), static_cast<long long>(hundredths % 100),
                static_cast<long long>(hundredths / 100), static_cast<long long>(hundredths % 100));
  Write(text);
}

}  // namespace

int main() {
  termios saved{};
  const bool tty = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (tty) {
    termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  Write(
      "\x1b[2J\x1b[?25l\x1b[1;1HKel Timer Demo\r\nKarn library demonstration program\r\n"
      "\x1b[13;1HPress \"Esc\" to quit this test");
  const int64_t start = NowNs();
  int64_t next = start;
  for (;;) {
    TimerLines((NowNs() - start) / 10'000'000);
    next += kFrameNs;
    pollfd keys{STDIN_FILENO, POLLIN, 0};
    const int64_t wait = next - NowNs();
    if (poll(&keys, 1, wait > 0 ? static_cast<int>((wait + 999'999) / 1'000'000) : 0) > 0) {
      char key = 0;
      if (read(STDIN_FILENO, &key, 1) <= 0 || key == 27) break;
    }
  }
  Write("\x1b[?25h\r\n");
  if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return 0;
}

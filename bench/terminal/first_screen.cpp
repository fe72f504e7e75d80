// Times a terminal program's start as a user meets it: the program on a pseudo-terminal of
// 80 x 25 whose other side answers primary device attributes at once (a terminal that keeps
// up), from exec to the moment TEXT has been written, the last thing of its first whole
// screen; then Esc ends it. One figure a run:
//
//   first_screen [--runs N] [--text TEXT] -- PROGRAM [ARGS...]
//     first_screen_ms 190.4
//
// default 5 runs of tickview's "QRX Timer #2".

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kAttributesRequest[] = "\x1b[c";
constexpr char kAttributesAnswer[] = "\x1b[?1;2c";

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Reads what the program wrote for up to `timeoutMs`, answering each attributes request.
// Answers false once the program's side is closed.
bool ReadAnswering(int terminal, std::string& output, int timeoutMs) {
  pollfd readable{terminal, POLLIN, 0};
  if (poll(&readable, 1, timeoutMs) <= 0) return true;
  char bytes[65536];
  const ssize_t n = read(terminal, bytes, sizeof bytes);
  if (n <= 0) return false;
  const size_t before = output.size();
  output.append(bytes, static_cast<size_t>(n));
  // A request split over two reads is found whole here.
  size_t from = before >= sizeof kAttributesRequest ? before - (sizeof kAttributesRequest - 2) : 0;
  for (size_t at; (at = output.find(kAttributesRequest, from)) != std::string::npos;) {
    if (write(terminal, kAttributesAnswer, sizeof kAttributesAnswer - 1) < 0) return false;
    from = at + sizeof kAttributesRequest - 1;
  }
  return true;
}

double OneRun(char** command, const std::string& text) {
  winsize size{25, 80, 0, 0};
  int terminal = -1;
  const double started = NowMs();
  const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0) return -1;
  if (child == 0) {
    execvp(command[0], command);
    _exit(127);
  }
  std::string output;
  double shown = -1;
  while (shown < 0 && NowMs() - started < 20000) {
    if (!ReadAnswering(terminal, output, 100)) break;
    if (output.find(text) != std::string::npos) shown = NowMs() - started;
  }
  if (write(terminal, "\x1b", 1) < 0) shown = -1;
  const double end = NowMs() + 5000;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (NowMs() > end) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    if (!ReadAnswering(terminal, output, 10)) {
      waitpid(child, &status, 0);
      break;
    }
  }
  close(terminal);
  return shown;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  std::string text = "QRX Timer #2";
  int first = 1;
  for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
    if (std::strcmp(argv[first], "--runs") == 0 && first + 1 < argc) {
      runs = std::atoi(argv[++first]);
    } else if (std::strcmp(argv[first], "--text") == 0 && first + 1 < argc) {
      text = argv[++first];
    }
  }
  if (first + 1 >= argc) {
    std::fprintf(stderr, "usage: first_screen [--runs N] [--text TEXT] -- PROGRAM [ARGS...]\n");
    return 2;
  }
  for (int run = 0; run < runs; ++run) {
    const double ms = OneRun(argv + first + 1, text);
    if (ms < 0) {
      std::fprintf(stderr, "first_screen: no \"%s\" from %s\n", text.c_str(), argv[first + 1]);
      return 1;
    }
    std::printf("first_screen_ms %.2f\n", ms);
    std::fflush(stdout);
  }
  return 0;
}

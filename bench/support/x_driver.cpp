#include "bench/support/x_driver.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

namespace bench {

Display* display = nullptr;
int damageEventBase = 0;
pid_t program = -1;
pid_t server = -1;
DamageLog damage;

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void SleepUntilMs(double deadline) {
  timespec until{};
  until.tv_sec = static_cast<time_t>(deadline / 1e3);
  until.tv_nsec = static_cast<long>((deadline - until.tv_sec * 1e3) * 1e6);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

bool Pump(double deadline, bool untilDamage) {
  bool damaged = false;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != damageEventBase + XDamageNotify) continue;
      const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
      const double now = NowMs();
      if (damage.last < 0 || now - damage.last > kFrameGapMs) ++damage.frames;
      if (damage.first < 0) damage.first = now;
      damage.last = now;
      ++damage.events;
      damage.pixels += static_cast<uint64_t>(notify.area.width) * notify.area.height;
      damaged = true;
    }
    if (damaged && untilDamage) return true;
    const double remaining = deadline - NowMs();
    if (remaining <= 0) return damaged;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(std::ceil(remaining)));
  }
}

void WaitForQuiet(double quietMs, double limitMs) {
  const double end = NowMs() + limitMs;
  while (NowMs() < end) {
    if (!Pump(std::min(end, NowMs() + quietMs), true)) return;
  }
}

namespace {

// Calls `visit` with the /proc folder of each thread of the process.
void ForEachThread(pid_t process, const std::function<void(const std::string&)>& visit) {
  if (process <= 0) return;
  const std::string tasks = "/proc/" + std::to_string(process) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] != '.') visit(tasks + "/" + entry->d_name);
  }
  closedir(folder);
}

}  // namespace

double CpuSeconds(pid_t process) {
  uint64_t nanoseconds = 0;
  ForEachThread(process, [&](const std::string& thread) {
    std::ifstream schedstat(thread + "/schedstat");
    uint64_t onCpu = 0;
    if (schedstat >> onCpu) nanoseconds += onCpu;
  });
  return static_cast<double>(nanoseconds) / 1e9;
}

uint64_t ContextSwitches(pid_t process) {
  uint64_t switches = 0;
  ForEachThread(process, [&](const std::string& thread) {
    std::ifstream status(thread + "/status");
    std::string key;
    while (status >> key) {
      uint64_t count = 0;
      if ((key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") &&
          status >> count) {
        switches += count;
      }
    }
  });
  return switches;
}

double ProgramCpuSeconds() {
  return CpuSeconds(program);
}

uint64_t BytesWritten() {
  std::ifstream io("/proc/" + std::to_string(program) + "/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "wchar:") return value;
  }
  return 0;
}

void Button(bool down) {
  XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
  XFlush(display);
}

pid_t Start(char** command) {
  const pid_t child = fork();
  if (child == 0) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    execvp(command[0], command);
    std::perror(command[0]);
    _exit(127);
  }
  return child;
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const double at = fraction * static_cast<double>(values.size() - 1);
  const auto below = static_cast<size_t>(at);
  const size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

}  // namespace bench

#pragma once
// What the drivers that measure a program on an X screen share: the connection, the damage
// the server reports (one frame is the damage that comes together), the program's processor
// time and bytes from /proc, XTest's button, starting the program, percentiles.

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace bench {

extern Display* display;
extern int damageEventBase;
extern pid_t program;  // the measured program, whose /proc figures are read
extern pid_t server;   // the X server it draws through (-1: not counted)

// A gap longer than this between two damage events starts a new frame: one frame's
// requests reach the server together, frames are 16 ms apart at most 60 a second.
constexpr double kFrameGapMs = 3.0;

// What the damage events since the last reset came to.
struct DamageLog {
  uint64_t events = 0;
  uint64_t frames = 0;
  uint64_t pixels = 0;
  double first = -1;  // ms on the driver's clock
  double last = -1;
};
extern DamageLog damage;

double NowMs();
void SleepUntilMs(double deadline);
// Reads every event there is, and waits for more until `deadline`, or only until the first
// damage event when `untilDamage`. Answers whether a damage event came.
bool Pump(double deadline, bool untilDamage);
// Waits until no damage came for `quietMs`, for at most `limitMs`.
void WaitForQuiet(double quietMs, double limitMs);

// Processor time of a process so far, all its threads, in seconds to the nanosecond
// (/proc/PID/task/*/schedstat; not clock ticks, which step by 10 ms); 0 for no process.
double CpuSeconds(pid_t process);
double ProgramCpuSeconds();
// Context switches of all a process's threads so far: its wake-ups.
uint64_t ContextSwitches(pid_t process);
// The bytes the program has written so far (wchar of /proc/PID/io).
uint64_t BytesWritten();

void Button(bool down);
// Starts `command` with its standard output on the standard error: the figures stand alone
// on the driver's.
pid_t Start(char** command);
double Percentile(std::vector<double> values, double fraction);

}  // namespace bench

/*
 * Turns host signals and generated events into Windows control events and runs the program's
 * handlers for them on one detached thread. Each event crosses to that thread as a single byte in
 * a pipe, so the signal path needs no lock. StartLocked sets up the pipe, the thread and the
 * signal handlers once, on the first call of SetConsoleCtrlHandler, StartConsoleControlEvents or
 * GenerateConsoleCtrlEvent. The handler list, the Ctrl+C flag and the event counters are shared
 * under one mutex.
 */
#include "platform/win32/console_ctrl.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/win32/console_ctrl_state.h"
#include "platform/win32/kernel32.h"

namespace win32 {

ControlState& ControlHandlerState() {
  // Never destroyed: the handler thread outlives everything else.
  static ControlState& state = *new ControlState;
  return state;
}

namespace {

// Read end, then write end. Both stay -1 until StartLocked has made the pipe, and a write before
// that fails.
int eventPipe[2] = {-1, -1};

// Read once, in StartLocked, so a later change of owner has no effect.
ControlSignalOwner signalOwner = ControlSignalOwner::kConsole;

void OnSignal(int signal) {
  RaiseControlEventForSignal(signal);
}

// A descriptor of the program's own moved to 3 or above, so that it never takes the place
// of a standard one that was closed.
int AboveStandard(int fd) {
  if (fd < 0 || fd > STDERR_FILENO) return fd;
  // If descriptor 0 was closed at the start, pipe2 may return 0 and 3; the 0 then moves to 4 or
  // above.
  int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  close(fd);
  return moved;
}

// Catches a signal unless the process was started with it ignored (nohup, trap ''): then
// it stays ignored.
void Catch(int signal) {
  struct sigaction current {};
  if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void RaiseControlEventForSignal(int signal) {
  // The interrupted code may be about to read errno, which the write can change.
  const int saved = errno;
  DWORD type = CTRL_CLOSE_EVENT;  // SIGTERM, SIGHUP
  if (signal == SIGINT) type = CTRL_C_EVENT;
  if (signal == SIGQUIT) type = CTRL_BREAK_EVENT;
  const uint8_t event = static_cast<uint8_t>(type);
  ssize_t ignored = ::write(eventPipe[1], &event, 1);
  (void)ignored;
  errno = saved;
}

namespace {

bool RunHandlers(DWORD type) {
  std::vector<PHANDLER_ROUTINE> handlers;
  {
    // The list is copied so that the handlers run without the lock: one that calls
    // SetConsoleCtrlHandler would deadlock otherwise.
    std::lock_guard<std::mutex> lock(ControlHandlerState().mutex);
    if (type == CTRL_C_EVENT && ControlHandlerState().ignoreCtrlC) return true;
    handlers = ControlHandlerState().handlers;
  }
  for (auto handler = handlers.rbegin(); handler != handlers.rend(); ++handler) {
    if ((*handler)(type)) return true;
  }
  return false;
}

void HandleEvents() {
  for (;;) {
    uint8_t event = 0;
    ssize_t n = ::read(eventPipe[0], &event, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n != 1) return;
    // A generated Ctrl+Break arrives as 0x81 and becomes type 1; one from SIGQUIT arrives as plain
    // 1.
    const DWORD type = event & ~kGenerated;
    // A closed console ends the process even when a handler answered TRUE.
    if (!RunHandlers(type) || type == CTRL_CLOSE_EVENT) ExitProcess(STATUS_CONTROL_C_EXIT);
    if (event & kGenerated) {
      std::lock_guard<std::mutex> lock(ControlHandlerState().mutex);
      ++ControlHandlerState().generatedHandled;
      ControlHandlerState().handled.notify_all();
    }
  }
}

// Called with ControlHandlerState().mutex held.
void StartLocked() {
  if (ControlHandlerState().started) return;
  ControlHandlerState().started = true;
  if (pipe2(eventPipe, O_CLOEXEC) != 0) return;
  for (int& fd : eventPipe) fd = AboveStandard(fd);
  // The handler thread takes no signals itself; they interrupt some other thread.
  sigset_t all, previous;
  // The new thread inherits the mask of its creator, so everything is blocked around its creation
  // and restored afterwards.
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &previous);
  std::thread(HandleEvents).detach();
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (signalOwner != ControlSignalOwner::kConsole) return;
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) Catch(signal);
}

}  // namespace

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
  std::lock_guard<std::mutex> lock(ControlHandlerState().mutex);
  StartLocked();
  if (handler == nullptr) {
    ControlHandlerState().ignoreCtrlC = add != FALSE;
    return TRUE;
  }
  std::vector<PHANDLER_ROUTINE>& handlers = ControlHandlerState().handlers;
  if (add) {
    handlers.push_back(handler);
    return TRUE;
  }
  auto found = std::find(handlers.rbegin(), handlers.rend(), handler);
  if (found == handlers.rend()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A reverse iterator's base() lies one element further on, hence the std::next. With handlers A,
  // B, A, removing A erases the last one.
  handlers.erase(std::next(found).base());
  return TRUE;
}

void SetControlSignalOwner(ControlSignalOwner owner) {
  std::lock_guard<std::mutex> lock(ControlHandlerState().mutex);
  signalOwner = owner;
}

void StartConsoleControlEvents() {
  std::lock_guard<std::mutex> lock(ControlHandlerState().mutex);
  StartLocked();
}

BOOL GenerateConsoleCtrlEvent(DWORD controlEvent, DWORD) {
  if (controlEvent != CTRL_C_EVENT && controlEvent != CTRL_BREAK_EVENT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> lock(ControlHandlerState().mutex);
    StartLocked();
    // Counted before the byte is sent, so that the handled count cannot overtake it; a failed
    // write takes it back.
    ++ControlHandlerState().generatedRaised;
  }
  uint8_t event = static_cast<uint8_t>(controlEvent | kGenerated);
  if (::write(eventPipe[1], &event, 1) != 1) {
    std::lock_guard<std::mutex> lock(ControlHandlerState().mutex);
    --ControlHandlerState().generatedRaised;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // namespace win32

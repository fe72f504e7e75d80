// Quit requests from outside the program: SIGINT, SIGTERM and SIGHUP in a windowed program,
// caught through the host's signal service.

#include "platform/win32/user32_quit.h"

#include <signal.h>

#include <atomic>

#include "device/process/host_signals.h"
#include "device/process/process.h"
#include "platform/win32/user32.h"

namespace win32 {
namespace user32_detail {
namespace {

std::atomic<bool> quitUnread{false};
std::atomic<bool> quitRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<int> displayWaits{0};

bool OnQuitSignal(const device::HostSignal&) {
  RequestQuitFromSignal();
  return true;
}

}  // namespace

bool SignalQuitPending() {
  return quitUnread.load();
}

void SignalQuitRead() {
  quitUnread.store(false);
}

DisplayWait::DisplayWait() {
  displayWaits.fetch_add(1);
}

DisplayWait::~DisplayWait() {
  displayWaits.fetch_sub(1);
}

}  // namespace user32_detail

void RequestQuitFromSignal() {
  // The first request is the program's to act on. A program that does not (it stopped reading
  // its messages, or it waits away from the screen, where a quit does not end the wait) can
  // still be ended from its terminal: by a second one. While it waits on the display, where
  // no message can be read, the first one ends it.
  if (user32_detail::displayWaits.load() > 0 || user32_detail::quitRequested.exchange(true)) {
    device::EndHostProcess(kExitBreak);
  }
  user32_detail::quitUnread.store(true);
}

void InstallQuitSignals() {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    device::CatchSignal(signal, user32_detail::OnQuitSignal);
  }
}

void HoldQuitSignals() {
  device::HoldCaughtSignals();
}

}  // namespace win32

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
  // A program that has stopped reading its messages can still be ended from its terminal.
  if (user32_detail::displayWaits.load() > 0 || user32_detail::quitUnread.exchange(true)) {
    device::EndHostProcess(kExitBreak);
  }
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

// Quit requests from outside the program: SIGINT, SIGTERM and SIGHUP in a windowed program.

#include <signal.h>

#include <atomic>

#include "device/process/process.h"
#include "platform/win32/user32_state.h"

namespace win32 {
namespace user32_detail {
namespace {

std::atomic<bool> quitUnread{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnQuitSignal(int) {
  RequestQuitFromSignal();
}

}  // namespace

bool SignalQuitPending() {
  return quitUnread.load();
}

void SignalQuitRead() {
  quitUnread.store(false);
}

}  // namespace user32_detail

void RequestQuitFromSignal() {
  // A program that has stopped reading its messages can still be ended from its terminal.
  if (user32_detail::quitUnread.exchange(true)) device::EndHostProcess(255);
}

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = user32_detail::OnQuitSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace win32

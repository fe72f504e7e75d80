#include "lib/runtime/process_end.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "lib/runtime/exceptions.h"

namespace karn {
namespace {

std::atomic<bool> ending{false};
thread_local bool endingThread = false;

}  // namespace

void EnterProcessEnd() {
  HoldAsynchronousSignals();
  if (endingThread) return;  // an error in an exit procedure, or a halt from one
  if (!ending.exchange(true)) {
    endingThread = true;
    return;
  }
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace karn

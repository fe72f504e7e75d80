#include "lib/runtime/process_end.h"

#include <time.h>

#include <atomic>

#include "lib/runtime/fault_handlers.h"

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
  for (;;) {
    timespec hour{3600, 0};
    nanosleep(&hour, nullptr);
  }
}

}  // namespace karn

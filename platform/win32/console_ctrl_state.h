#pragma once
// The state of the console control handlers, shared with the test probe
// (console_ctrl_probe.cpp).

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/win32/console_ctrl.h"

namespace win32 {

// An event travels to the handler thread as one byte: its type, and this bit when
// GenerateConsoleCtrlEvent raised it.
constexpr uint8_t kGenerated = 0x80;

struct ControlState {
  std::mutex mutex;
  std::condition_variable handled;
  std::vector<PHANDLER_ROUTINE> handlers;
  bool ignoreCtrlC = false;
  uint64_t generatedRaised = 0;
  uint64_t generatedHandled = 0;
  bool started = false;
};

ControlState& ControlHandlerState();

}  // namespace win32

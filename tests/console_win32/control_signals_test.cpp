// Who owns the control signals: the console by default, another owner when the flavour
// chose one, which then hands each signal on.

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>

#include "platform/win32/console_ctrl.h"
#include "platform/win32/console_ctrl_probe.h"

namespace karn::testing {
namespace {

using namespace win32;

std::atomic<int> ctrlCEvents{0};

BOOL CountCtrlC(DWORD type) {
  if (type == CTRL_C_EVENT) ++ctrlCEvents;
  return TRUE;
}

using ControlSignalsDeathTest = ::testing::Test;

TEST_F(ControlSignalsDeathTest, TheConsoleCatchesTheSignalsItOwns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetConsoleCtrlHandler(CountCtrlC, TRUE);
        raise(SIGINT);
        while (ctrlCEvents.load() == 0) {
          GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0);  // a turn of the handler thread
          WaitForConsoleCtrlEvents();
        }
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "");
}

TEST_F(ControlSignalsDeathTest, AnotherOwnerLeavesTheSignalsAloneAndHandsThemOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetControlSignalOwner(ControlSignalOwner::kOther);
        SetConsoleCtrlHandler(CountCtrlC, TRUE);
        RaiseControlEventForSignal(SIGINT);
        while (ctrlCEvents.load() == 0) {
          GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, 0);
          WaitForConsoleCtrlEvents();
        }
        raise(SIGINT);  // nobody catches it: the host's default action
        std::exit(7);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
}  // namespace karn::testing

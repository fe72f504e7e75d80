// In a windowed program the console module's start-up only clears its cursor copy.

#include <gtest/gtest.h>

#include "lib/console/win32/console_reader.h"
#include "lib/console/win32/console_win32.h"
#include "lib/console/win32/screen_model.h"
#include "lib/runtime/exit_chain.h"
#include "lib/runtime/startup.h"
#include "platform/win32/console.h"
#include "platform/win32/console_ctrl.h"
#include "platform/win32/console_ctrl_probe.h"
#include "platform/win32/console_device.h"
#include "platform/win32/fake_console.h"
#include "platform/win32/handles.h"
#include "platform/win32/kernel32.h"

namespace karn::testing {
namespace {

// Only its address matters: finding it still in the slot shows that start-up chained no exit
// procedure of its own.
void MarkerProcedure() {}

TEST(WindowedStartup, ChangesNoConsoleSetting) {
  win32::FakeConsole console;
  StartRuntime();
  win32::InstallConsoleDevice(&console);
  // Four characters make eight records, a down and an up for each. The count checked at the end
  // shows that nothing was read or flushed.
  console.PushText("keys");
  ExitProcedureSlot = MarkerProcedure;
  // A position other than 0, 0, so that the clearing can be seen.
  CursorCopy = CellPosition{3, 4};
  // Kept to compare the read function after start-up, which would differ if the channel had been
  // redirected to the console's reader.
  const TextChannel input = StandardInput;

  StartConsoleModule();
  EXPECT_EQ(CursorCopy.column, 0);
  EXPECT_EQ(CursorCopy.row, 0);
  EXPECT_EQ(ExitProcedureSlot, MarkerProcedure);
  EXPECT_EQ(win32::ConsoleCtrlHandlerCount(), 0);
  EXPECT_EQ(ReaderThreadId.load(), 0u);
  EXPECT_FALSE(KeyboardEventsOn.load());
  EXPECT_EQ(KeySemaphore, nullptr);
  EXPECT_EQ(StandardInput.read, input.read);
  EXPECT_STREQ(StandardInput.deviceName, "");
  EXPECT_STREQ(StandardOutput.deviceName, "");
  EXPECT_EQ(console.PendingRecords(), 8u);
  EXPECT_EQ(console.Flushes(), 0);
  win32::DWORD mode = 0;
  win32::GetConsoleMode(win32::GetStdHandle(win32::STD_OUTPUT_HANDLE), &mode);
  EXPECT_EQ(mode, win32::kInitialOutputMode);
  // Still null, so start-up has put no write function on the output handle's file object.
  EXPECT_EQ(win32::HandleAs<win32::FileObject>(win32::GetStdHandle(win32::STD_OUTPUT_HANDLE))
                ->consoleWrite,
            nullptr);
  // Takes the device out before the local console is destroyed.
  win32::InstallConsoleDevice(nullptr);
}

}  // namespace
}  // namespace karn::testing

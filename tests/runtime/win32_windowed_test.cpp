// The Win32 flavour in a windowed program: standard output is the host's, run-time errors
// go into the message box, and any write that moves fewer bytes than asked is 305.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "device/display/fake_display.h"
#include "lib/runtime/flavour.h"
#include "lib/runtime/heap.h"
#include "lib/runtime/run_error.h"
#include "lib/runtime/text_output.h"
#include "platform/win32/kernel32.h"
#include "platform/win32/user32.h"
#include "tests/runtime/runtime_test_support.h"

namespace karn::testing {
namespace {

using ::testing::ExitedWithCode;
using ::testing::KilledBySignal;

#define KARN_MESSAGE_BOX(number) "^Error!: RunError #" number " at [0-9A-F]{8}\n$"

TEST(WindowedDeathTest, StandardOutputIsTheHostsStandardOutput) {
  EXPECT_EXIT(AsProgram([] {
                ::dup2(2, 1);  // the death test sees the error stream only
                WriteLine("Required video mode is not supported..");
              }),
              ExitedWithCode(0), "^Required video mode is not supported\\.\\.\r\n$");
}

TEST(WindowedDeathTest, AFailedWriteIs305InTheMessageBox) {
  EXPECT_EXIT(AsProgram([] {
                ::close(1);
                WriteLine("Required video mode is not supported..");
              }),
              ExitedWithCode(4), KARN_MESSAGE_BOX("305"));
  EXPECT_EXIT(AsProgram([] {
                Redirect(1, "/dev/full", O_WRONLY);
                WriteLine("Required video mode is not supported..");
              }),
              ExitedWithCode(4), KARN_MESSAGE_BOX("305"));
  EXPECT_EXIT(AsProgram([] {
                int ends[2];
                (void)!::pipe(ends);
                ::close(ends[0]);
                ::dup2(ends[1], 1);
                WriteLine("nobody reads this");
              }),
              ExitedWithCode(4), KARN_MESSAGE_BOX("305"));
}

volatile std::size_t hugeSize = SIZE_MAX / 2;
volatile int32_t zero = 0;
KARN_FAULTING void DivideByZero() {
  zero = 7 / zero;
}

TEST(WindowedDeathTest, RunErrorsGoIntoTheMessageBox) {
  // (Under AddressSanitizer a warning about the failed allocation comes first.)
  EXPECT_EXIT(AsProgram([] { (void)GetMemory(hugeSize); }), ExitedWithCode(4),
              "Error!: RunError #203 at [0-9A-F]{8}\n$");
  EXPECT_EXIT(AsProgram(DivideByZero), ExitedWithCode(4), KARN_MESSAGE_BOX("200"));
  // An exception without a run-time error number shows the Windows exception code.
  EXPECT_EXIT(AsProgram([] { asm volatile("ud2"); }), ExitedWithCode(4),
              KARN_MESSAGE_BOX("-1073741795"));
}

// Ctrl+C, SIGTERM and SIGHUP ask the window system to quit: a WM_QUIT, and the process ends at
// once on a second request while that quit is unread.
TEST(WindowedDeathTest, QuitSignalsPostAQuitAndASecondOneWhileItIsUnreadEndsTheProcess) {
  EXPECT_EXIT(AsProgram([] {
                std::raise(SIGINT);
                win32::MSG message{};
                if (!win32::PeekMessageA(&message, nullptr, 0, 0, win32::PM_REMOVE) ||
                    message.message != win32::WM_QUIT || message.wParam != 255) {
                  return;
                }
                std::raise(SIGTERM);
                std::raise(SIGHUP);
              }),
              ExitedWithCode(255), "");
}

TEST(WindowedReport, TheMessageBoxShowsCaptionErrorAndTheLineWithoutItsEnd) {
  device::FakeDisplay display;
  device::InstallDisplay(&display);
  flavour::ReportRunError("RunError #203 at 00001234\r\n");
  device::InstallDisplay(nullptr);
  EXPECT_EQ(display.messageBoxes, std::vector<std::string>{"Error!: RunError #203 at 00001234"});
}

TEST(GlobalMemory, AnAllocationThatCannotBeMadeAnswersNull) {
  win32::SetLastError(0);
  EXPECT_EQ(win32::GlobalAlloc(win32::GMEM_FIXED, hugeSize), nullptr);
  EXPECT_EQ(win32::GetLastError(), win32::ERROR_NOT_ENOUGH_MEMORY);
  void* block = win32::GlobalAlloc(win32::GMEM_ZEROINIT, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(block)[15], 0);
  EXPECT_EQ(win32::GlobalFree(block), nullptr);
}

}  // namespace
}  // namespace karn::testing

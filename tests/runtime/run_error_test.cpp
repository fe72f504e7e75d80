// Run-time errors raised in code and their reports, in the OS/2 flavour: the message on the
// error handle, the I/O error report, exit code 4.

#include "lib/runtime/run_error.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/runtime/heap.h"
#include "lib/runtime/run_error_report.h"
#include "lib/runtime/runtime_started.h"
#include "lib/runtime/startup.h"
#include "lib/runtime/text_output.h"
#include "tests/runtime/runtime_test_support.h"

namespace karn::testing {
namespace {

using ::testing::ExitedWithCode;

TEST(RunErrorMessage, NumberAsSignedDecimalAddressAsEightUpperCaseHexDigits) {
  struct Case {
    int32_t number;
    uint32_t address;
    const char* text;
  };
  const Case cases[] = {
      {203, 0x1A2B, "RunError #203 at 00001A2B\r\n"},
      {0, 0, "RunError #0 at 00000000\r\n"},
      {-1073741795, 0xFFFFFFFF, "RunError #-1073741795 at FFFFFFFF\r\n"},
      {INT32_MIN, 0xDEADBEEF, "RunError #-2147483648 at DEADBEEF\r\n"},
  };
  for (const Case& c : cases) {
    char text[40];
    FormatRunErrorMessage(c.number, c.address, text);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(RunErrorDeathTest, AnErrorBeforeStartRuntimeSaysFirstThatItWasNotCalled) {
  EXPECT_EXIT(
      {
        RuntimeStarted = false;
        RunError(run_error::kHeapOverflow);
      },
      ExitedWithCode(4),
      "^Karn: the run-time library was used before StartRuntime: call karn::StartRuntime\\(\\) "
      "first\\.\r\n" KARN_RUN_ERROR("203") "$");
  EXPECT_EXIT(AsProgram([] { RunError(run_error::kHeapOverflow); }), ExitedWithCode(4),
              "^" KARN_RUN_ERROR("203") "$");
}

// Sizes no allocator can satisfy; volatile so that the compiler cannot see them.
volatile std::size_t hugeSize = SIZE_MAX / 2;

TEST(RunErrorDeathTest, MemoryThatCannotBeObtainedIs203) {
  EXPECT_EXIT(AsProgram([] { RunError(run_error::kHeapOverflow); }), ExitedWithCode(4),
              "^" KARN_RUN_ERROR("203") "$");
  // (Under AddressSanitizer a warning about the failed allocation comes first.)
  EXPECT_EXIT(AsProgram([] { (void)GetMemory(hugeSize); }), ExitedWithCode(4),
              KARN_RUN_ERROR("203") "$");
  EXPECT_EXIT(AsProgram([] {
                char* volatile block = new char[hugeSize];
                block[0] = 1;
              }),
              ExitedWithCode(4), KARN_RUN_ERROR("203") "$");
}

TEST(Heap, TheNothrowFormAnswersNullAndSmallBlocksAreUsable) {
  EXPECT_EQ(new (std::nothrow) char[hugeSize], nullptr);
  void* block = GetMemory(64);
  std::memset(block, 0xA5, 64);
  FreeMemory(block);
}

TEST(RunErrorDeathTest, ReportReachesTheErrorStreamWithStandardInputClosed) {
  EXPECT_EXIT(AsProgram([] {
                ::close(0);
                RunError(203);
              }),
              ExitedWithCode(4), "^" KARN_RUN_ERROR("203") "$");
  EXPECT_EXIT(AsProgram([] {
                ::close(0);
                ::close(1);
                WriteLine("lost");
              }),
              ExitedWithCode(4),
              "^I/O error: status = 101  API code = 6\r\n" KARN_RUN_ERROR("101") "$");
}

TEST(RunErrorDeathTest, NothingIsWrittenToARedirectedStandardInput) {
  char path[] = "/tmp/karn-stdin-XXXXXX";
  int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EXIT(AsProgram([&path] {
                Redirect(0, path, O_RDWR);
                ::close(1);
                WriteLine("lost");
              }),
              ExitedWithCode(4),
              "^I/O error: status = 101  API code = 6\r\n" KARN_RUN_ERROR("101") "$");
  struct stat info {};
  ASSERT_EQ(::stat(path, &info), 0);
  EXPECT_EQ(info.st_size, 0);
  ::unlink(path);
}

TEST(RunErrorDeathTest, AWriteIntoAClosedPipeIsAnIoError) {
  EXPECT_EXIT(AsProgram([] {
                int ends[2];
                (void)!::pipe(ends);
                ::close(ends[0]);
                ::dup2(ends[1], 1);
                WriteLine("nobody reads this");
              }),
              ExitedWithCode(4),
              "^I/O error: status = 101  API code = 109\r\n" KARN_RUN_ERROR("101") "$");
}

TEST(RunErrorDeathTest, AWriteOfFewerBytesThanAskedIs305) {
  // A full device takes nothing and says so without an error.
  EXPECT_EXIT(AsProgram([] {
                Redirect(1, "/dev/full", O_WRONLY);
                Write("Simple  =", Fixed{1.25L, 5, 2}, " sec.");
              }),
              ExitedWithCode(4), "^" KARN_RUN_ERROR("305") "$");
  // A channel whose write callback moves only part of the text.
  EXPECT_EXIT(AsProgram([] {
                StandardOutput.write = [](TextChannel&, const char*, uint32_t count,
                                          uint32_t& written) -> uint32_t {
                  written = count - 1;
                  return 0;
                };
                WriteLine("almost");
              }),
              ExitedWithCode(4), "^" KARN_RUN_ERROR("305") "$");
}

TEST(RunErrorDeathTest, TheStatusOfAWriteCallbackBecomesTheRunError) {
  EXPECT_EXIT(AsProgram([] {
                StandardOutput.write = [](TextChannel&, const char*, uint32_t,
                                          uint32_t& written) -> uint32_t {
                  written = 0;
                  return 162;
                };
                WriteLine("refused");
              }),
              ExitedWithCode(4),
              "^I/O error: status = 162  API code = 0\r\n" KARN_RUN_ERROR("162") "$");
}

// A fault in an exit procedure becomes the error reported; the procedures after it still
// run.
ExitProcedure savedByFaulty = nullptr;
void OuterExit() {
  (void)!::write(2, "outer ", 6);
}
KARN_FAULTING void FaultyExit() {
  (void)!::write(2, "faulty ", 7);
  ExitProcedureSlot = savedByFaulty;
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}

TEST(RunErrorDeathTest, AFaultInAnExitProcedureDoesNotStopTheChain) {
  EXPECT_EXIT(AsProgram([] {
                ExitProcedureSlot = OuterExit;
                savedByFaulty = ExitProcedureSlot;
                ExitProcedureSlot = FaultyExit;
                RunError(203);
              }),
              ExitedWithCode(4), "^faulty outer " KARN_RUN_ERROR("216") "$");
  EXPECT_EXIT(AsProgram([] {
                ExitProcedureSlot = OuterExit;
                savedByFaulty = ExitProcedureSlot;
                ExitProcedureSlot = FaultyExit;
              }),
              ExitedWithCode(4), "^faulty outer " KARN_RUN_ERROR("216") "$");
}

}  // namespace
}  // namespace karn::testing

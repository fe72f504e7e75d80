// The Win32 flavour in a console program: run-time errors go through the standard output
// channel; when that fails, the message box still shows them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "lib/runtime/run_error.h"
#include "lib/runtime/text_channel.h"
#include "tests/runtime/runtime_test_support.h"

namespace karn {
namespace {

using testing::AsProgram;
using ::testing::ExitedWithCode;

TEST(ConsoleDeathTest, RunErrorsGoThroughTheStandardOutputChannel) {
  EXPECT_EXIT(AsProgram([] {
                ::dup2(2, 1);
                RunError(203);
              }),
              ExitedWithCode(4), "^" KARN_RUN_ERROR("203") "$");
  // The channel's own write callback carries it (the console module installs one).
  EXPECT_EXIT(AsProgram([] {
                StandardOutput.write = [](TextChannel&, const char* source, uint32_t count,
                                          uint32_t& written) -> uint32_t {
                  (void)!::write(2, "console: ", 9);
                  written = static_cast<uint32_t>(::write(2, source, count));
                  return 0;
                };
                RunError(203);
              }),
              ExitedWithCode(4), "^console: " KARN_RUN_ERROR("203") "$");
}

TEST(ConsoleDeathTest, WithoutStandardOutputTheMessageBoxShowsTheError) {
  EXPECT_EXIT(AsProgram([] {
                ::close(1);
                RunError(203);
              }),
              ExitedWithCode(4), "^Error!: RunError #203 at [0-9A-F]{8}\n$");
}

KARN_FAULTING uint32_t FaultingWrite(TextChannel&, const char*, uint32_t, uint32_t&) {
  volatile int* volatile nowhere = nullptr;
  return static_cast<uint32_t>(*nowhere);
}

TEST(ConsoleDeathTest, AFaultWhileShowingTheMessageStillEndsWithAPlainReport) {
  EXPECT_EXIT(AsProgram([] {
                StandardOutput.write = FaultingWrite;
                RunError(203);
              }),
              ExitedWithCode(4), "^" KARN_RUN_ERROR("203") "$");
}

}  // namespace
}  // namespace karn

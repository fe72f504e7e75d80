// The Win32 flavour in a console program: run-time errors go through the standard output
// channel; when that fails, the message box still shows them.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "lib/runtime/exceptions.h"
#include "lib/runtime/run_error.h"
#include "lib/runtime/text_channel.h"
#include "platform/win32/kernel32_exceptions.h"
#include "tests/runtime/runtime_test_support.h"

namespace karn::testing {
namespace {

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

volatile int32_t zero = 0;
KARN_FAULTING void DivideIntegerByZero() {
  zero = 100 / zero;
}
void IllegalInstruction() {
  asm volatile("ud2");
}
void Breakpoint() {
  asm volatile("int3");
}

// Through the unhandled-exception filter; any other exception shows its own code.
TEST(ConsoleDeathTest, ProcessorExceptionsEndAsTheirRunErrors) {
  struct Case {
    void (*fault)();
    const char* report;
  };
  const Case cases[] = {
      {DivideIntegerByZero, KARN_RUN_ERROR("200")},
      {Breakpoint, KARN_RUN_ERROR("305")},
      {IllegalInstruction, KARN_RUN_ERROR("-1073741795")},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(AsProgram([&] {
                  ::dup2(2, 1);
                  c.fault();
                }),
                ExitedWithCode(4), std::string("^") + c.report + "$");
  }
}

TEST(ExceptionMapping, HostSignalsGiveTheirExceptionsAndTheRunErrorNumbers) {
  struct Case {
    int signal;
    int code;
    bool stackOverflow;
    win32::DWORD exception;
    int32_t number;
  };
  const Case cases[] = {
      {SIGFPE, FPE_INTDIV, false, win32::EXCEPTION_INT_DIVIDE_BY_ZERO, 200},
      {SIGFPE, FPE_FLTDIV, false, win32::EXCEPTION_FLT_DIVIDE_BY_ZERO, 200},
      {SIGFPE, FPE_FLTSUB, false, win32::EXCEPTION_ARRAY_BOUNDS_EXCEEDED, 201},
      {SIGSEGV, SEGV_MAPERR, true, win32::EXCEPTION_STACK_OVERFLOW, 202},
      {SIGFPE, FPE_FLTOVF, false, win32::EXCEPTION_FLT_OVERFLOW, 205},
      {SIGFPE, FPE_FLTUND, false, win32::EXCEPTION_FLT_UNDERFLOW, 206},
      {SIGFPE, FPE_FLTINV, false, win32::EXCEPTION_FLT_INVALID_OPERATION, 207},
      {SIGFPE, FPE_INTOVF, false, win32::EXCEPTION_INT_OVERFLOW, 215},
      {SIGSEGV, SEGV_ACCERR, false, win32::EXCEPTION_ACCESS_VIOLATION, 216},
      {SIGBUS, BUS_ADRERR, false, win32::EXCEPTION_ACCESS_VIOLATION, 216},
      {SIGTRAP, TRAP_BRKPT, false, win32::EXCEPTION_BREAKPOINT, 305},
      {SIGILL, ILL_ILLOPC, false, 0xC000001D, static_cast<int32_t>(0xC000001D)},
      {SIGILL, ILL_PRVOPC, false, 0xC0000096, static_cast<int32_t>(0xC0000096)},
  };
  for (const Case& c : cases) {
    win32::DWORD exception = 0;
    ASSERT_TRUE(win32::ExceptionForHostSignal(c.signal, c.code, c.stackOverflow, exception))
        << "signal " << c.signal << " code " << c.code;
    EXPECT_EQ(exception, c.exception) << "signal " << c.signal << " code " << c.code;
    EXPECT_EQ(RunErrorForException(exception, 0), c.number) << "signal " << c.signal;
  }
  // Ctrl+C and the console's closing are console control events, not exceptions.
  win32::DWORD exception = 0;
  EXPECT_FALSE(win32::ExceptionForHostSignal(SIGINT, SI_USER, false, exception));
  EXPECT_FALSE(win32::ExceptionForHostSignal(SIGTERM, SI_USER, false, exception));
}

}  // namespace
}  // namespace karn::testing

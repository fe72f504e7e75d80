// Processor faults and signals as run-time errors (OS/2 flavour).

#include "lib/runtime/exceptions.h"

#include <fenv.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cfloat>
#include <cstdint>

#include "device/process/executable_image.h"
#include "device/process/host_signals.h"
#include "lib/runtime/run_error.h"
#include "platform/os2/exception_services.h"
#include "tests/runtime/runtime_test_support.h"

namespace karn::testing {
namespace {

using ::testing::ExitedWithCode;

volatile int32_t zero = 0;
volatile double doubleZero = 0.0;
volatile double largest = DBL_MAX;
volatile bool keepGoing = true;

KARN_FAULTING void DivideIntegerByZero() {
  zero = 100 / zero;
}
KARN_FAULTING void WriteThroughNull() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
}
KARN_FAULTING int Recurse(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (keepGoing) return Recurse(depth + 1) + frame[0];
  return 0;
}
void OverflowTheStack() {
  (void)Recurse(0);
}
KARN_FAULTING void DivideRealByZero() {
  doubleZero = 1.0 / doubleZero;
}
KARN_FAULTING void OverflowAReal() {
  largest = largest * 4.0;
}
KARN_FAULTING void InvalidRealOperation() {
  doubleZero = doubleZero / doubleZero;
}
KARN_FAULTING void OverflowAnExtendedReal() {
  volatile long double big = LDBL_MAX;
  big = big * 2.0L;
}
void Breakpoint() {
  asm volatile("int3");
}
void IllegalInstruction() {
  asm volatile("ud2");
}
// x86-64 has no instruction that raises integer overflow; the signal it would bring is sent
// by hand, with its code, to the calling thread.
void SignalIntegerOverflow() {
  siginfo_t info{};
  info.si_signo = SIGFPE;
  info.si_code = FPE_INTOVF;
  syscall(SYS_rt_tgsigqueueinfo, getpid(), static_cast<pid_t>(syscall(SYS_gettid)), SIGFPE, &info);
}
void CtrlC() {
  raise(SIGINT);
}
void CtrlBreak() {
  raise(SIGQUIT);
}
void Terminate() {
  raise(SIGTERM);
}
void HangUp() {
  raise(SIGHUP);
}

struct FaultCase {
  const char* name;
  void (*fault)();
  const char* report;
};

TEST(FaultDeathTest, EachFaultEndsAsItsRunErrorWithExitCode4) {
  const FaultCase cases[] = {
      {"integer division by zero", DivideIntegerByZero, KARN_RUN_ERROR("200")},
      {"access violation", WriteThroughNull, KARN_RUN_ERROR("216")},
      {"stack overflow", OverflowTheStack, KARN_RUN_ERROR("202")},
      {"real division by zero", DivideRealByZero, KARN_RUN_ERROR("200")},
      {"real overflow", OverflowAReal, KARN_RUN_ERROR("205")},
      {"extended real overflow", OverflowAnExtendedReal, KARN_RUN_ERROR("205")},
      {"invalid real operation", InvalidRealOperation, KARN_RUN_ERROR("207")},
      {"integer overflow", SignalIntegerOverflow, KARN_RUN_ERROR("215")},
      {"breakpoint", Breakpoint, KARN_RUN_ERROR("305")},
      {"illegal instruction", IllegalInstruction, KARN_RUN_ERROR("-1073741796")},
      {"Ctrl+C", CtrlC, KARN_RUN_ERROR("306")},
      {"Ctrl+Break", CtrlBreak, KARN_RUN_ERROR("307")},
      {"end of process", Terminate, KARN_RUN_ERROR("308")},
      {"hang-up", HangUp, KARN_RUN_ERROR("308")},
  };
  for (const FaultCase& c : cases) {
    EXPECT_EXIT(AsProgram(c.fault), ExitedWithCode(4), std::string("^") + c.report + "$") << c.name;
  }
}

// The int3 instruction reports the address after it; the error names the int3 itself.
uintptr_t breakpointAddress = 0;
void CompareWithTheBreakpoint() {
  bool same = ErrorAddress == breakpointAddress - device::ExecutableLoadAddress();
  (void)!::write(2, same ? "at the int3 " : "elsewhere ", same ? 12 : 10);
}

TEST(FaultDeathTest, TheBreakpointIsReportedAtItsOwnInstruction) {
  EXPECT_EXIT(AsProgram([] {
                ExitProcedureSlot = CompareWithTheBreakpoint;
                asm volatile("lea 0f(%%rip), %%rax\n\tmov %%rax, %0\n0:\tint3"
                             : "=m"(breakpointAddress)
                             :
                             : "rax");
              }),
              ExitedWithCode(4), "^at the int3 " KARN_RUN_ERROR("305") "$");
}

// Faults while the program is ending: the exit procedures of a faulting program run from
// the handler, may fault themselves, and the message still comes.
void FaultingExit() {
  (void)!::write(2, "exit ", 5);
  DivideIntegerByZero();
}

TEST(FaultDeathTest, AFaultInsideTheHandlersExitChainIsReportedToo) {
  EXPECT_EXIT(AsProgram([] {
                ExitProcedureSlot = FaultingExit;
                WriteThroughNull();
              }),
              ExitedWithCode(4), "^exit " KARN_RUN_ERROR("200") "$");
  EXPECT_EXIT(AsProgram([] {
                ExitProcedureSlot = FaultingExit;
                OverflowTheStack();
              }),
              ExitedWithCode(4), "^exit " KARN_RUN_ERROR("200") "$");
}

// From the host's signal through the OS/2 exception to the run-time error number.
TEST(FaultMapping, HostSignalsGiveTheirExceptionsAndTheRunErrorNumbers) {
  struct Case {
    int signal;
    int code;
    bool stackOverflow;
    os2::ULONG exception;
    os2::ULONG signalInfo;
    int32_t number;
  };
  const Case cases[] = {
      {SIGFPE, FPE_INTDIV, false, os2::XCPT_INTEGER_DIVIDE_BY_ZERO, 0, 200},
      {SIGFPE, FPE_FLTDIV, false, os2::XCPT_FLOAT_DIVIDE_BY_ZERO, 0, 200},
      {SIGFPE, FPE_INTOVF, false, os2::XCPT_INTEGER_OVERFLOW, 0, 215},
      {SIGFPE, FPE_FLTOVF, false, os2::XCPT_FLOAT_OVERFLOW, 0, 205},
      {SIGFPE, FPE_FLTUND, false, os2::XCPT_FLOAT_UNDERFLOW, 0, 206},
      {SIGFPE, FPE_FLTINV, false, os2::XCPT_FLOAT_INVALID_OPERATION, 0, 207},
      {SIGFPE, FPE_FLTRES, false, os2::XCPT_FLOAT_INVALID_OPERATION, 0, 207},
      {SIGFPE, FPE_FLTSUB, false, os2::XCPT_ARRAY_BOUNDS_EXCEEDED, 0, 201},
      {SIGSEGV, SEGV_MAPERR, false, os2::XCPT_ACCESS_VIOLATION, 0, 216},
      {SIGSEGV, SEGV_ACCERR, false, os2::XCPT_ACCESS_VIOLATION, 0, 216},
      {SIGSEGV, SEGV_MAPERR, true, os2::XCPT_UNABLE_TO_GROW_STACK, 0, 202},
      {SIGBUS, BUS_ADRERR, false, os2::XCPT_ACCESS_VIOLATION, 0, 216},
      {SIGTRAP, TRAP_BRKPT, false, os2::XCPT_BREAKPOINT, 0, 305},
      {SIGILL, ILL_ILLOPC, false, 0xC000001C, 0, static_cast<int32_t>(0xC000001C)},
      {SIGILL, ILL_PRVOPC, false, 0xC0000096, 0, static_cast<int32_t>(0xC0000096)},
      {SIGINT, SI_USER, false, os2::XCPT_SIGNAL, os2::XCPT_SIGNAL_INTR, 306},
      {SIGQUIT, SI_USER, false, os2::XCPT_SIGNAL, os2::XCPT_SIGNAL_BREAK, 307},
      {SIGTERM, SI_USER, false, os2::XCPT_SIGNAL, os2::XCPT_SIGNAL_KILLPROC, 308},
      {SIGHUP, SI_USER, false, os2::XCPT_SIGNAL, os2::XCPT_SIGNAL_KILLPROC, 308},
  };
  for (const Case& c : cases) {
    os2::ULONG exception = 0;
    os2::ULONG info = 0;
    ASSERT_TRUE(os2::ExceptionForHostSignal(c.signal, c.code, c.stackOverflow, exception, info))
        << "signal " << c.signal << " code " << c.code;
    EXPECT_EQ(exception, c.exception) << "signal " << c.signal << " code " << c.code;
    EXPECT_EQ(info, c.signalInfo) << "signal " << c.signal;
    EXPECT_EQ(RunErrorForException(exception, info), c.number)
        << "signal " << c.signal << " code " << c.code;
  }
  os2::ULONG exception = 0;
  os2::ULONG info = 0;
  EXPECT_FALSE(os2::ExceptionForHostSignal(SIGUSR1, SI_USER, false, exception, info));
}

TEST(FaultMapping, OnlyFaultsNearTheStackPointerAreStackOverflows) {
  const uintptr_t sp = 0x7ffc'0000'0000;
  EXPECT_TRUE(device::IsStackOverflow(sp - 8, sp));
  EXPECT_TRUE(device::IsStackOverflow(sp + 4096, sp));
  EXPECT_FALSE(device::IsStackOverflow(0, sp));
  EXPECT_FALSE(device::IsStackOverflow(sp - (1u << 20), sp));
}

}  // namespace
}  // namespace karn::testing

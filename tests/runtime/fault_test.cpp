// Processor faults and signals as run-time errors (OS/2 flavour).

#include "lib/runtime/fault_handlers.h"

#include <fenv.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cfloat>
#include <cstdint>

#include "lib/runtime/run_error.h"
#include "tests/runtime/runtime_test_support.h"

namespace karn {
namespace {

using testing::AsProgram;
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
  bool same = ErrorAddress == breakpointAddress - ExecutableLoadAddress();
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

TEST(FaultMapping, SignalCodesGiveTheRunErrorNumbers) {
  struct Case {
    int signal;
    int code;
    int32_t number;
  };
  const Case cases[] = {
      {SIGFPE, FPE_INTDIV, 200},
      {SIGFPE, FPE_FLTDIV, 200},
      {SIGFPE, FPE_INTOVF, 215},
      {SIGFPE, FPE_FLTOVF, 205},
      {SIGFPE, FPE_FLTUND, 206},
      {SIGFPE, FPE_FLTINV, 207},
      {SIGFPE, FPE_FLTSUB, 201},
      {SIGSEGV, SEGV_MAPERR, 216},
      {SIGSEGV, SEGV_ACCERR, 216},
      {SIGBUS, BUS_ADRERR, 216},
      {SIGTRAP, TRAP_BRKPT, 305},
      {SIGILL, ILL_ILLOPC, static_cast<int32_t>(0xC000001C)},
      {SIGILL, ILL_PRVOPC, static_cast<int32_t>(0xC0000096)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunErrorForFault(c.signal, c.code), c.number)
        << "signal " << c.signal << " code " << c.code;
  }
}

TEST(FaultMapping, OnlyFaultsNearTheStackPointerAreStackOverflows) {
  const uintptr_t sp = 0x7ffc'0000'0000;
  EXPECT_TRUE(IsStackOverflow(sp - 8, sp));
  EXPECT_TRUE(IsStackOverflow(sp + 4096, sp));
  EXPECT_FALSE(IsStackOverflow(0, sp));
  EXPECT_FALSE(IsStackOverflow(sp - (1u << 20), sp));
}

}  // namespace
}  // namespace karn

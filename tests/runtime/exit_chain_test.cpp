// Halt through the exit chain: order of the exit procedures, the slot's saved content, the
// exit codes.

#include "lib/runtime/exit_chain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "lib/runtime/run_error.h"
#include "lib/runtime/run_error_report.h"
#include "tests/runtime/runtime_test_support.h"

namespace karn::testing {
namespace {

using ::testing::ExitedWithCode;

void Say(const char* text) {
  (void)!::write(2, text, std::strlen(text));
}

// Three modules that install exit procedures the way the library's modules do: save the
// slot's content at start-up, put it back before returning.
ExitProcedure savedBySound = nullptr;
ExitProcedure savedByConsole = nullptr;
ExitProcedure savedByTiming = nullptr;

void SoundExit() {
  Say("sound ");
  ExitProcedureSlot = savedBySound;
}
void ConsoleExit() {
  Say("console ");
  ExitProcedureSlot = savedByConsole;
}
void TimingExit() {
  Say("timing ");
  ExitProcedureSlot = savedByTiming;
}
// An exit procedure that does not put the saved content back.
void ForgetfulExit() {
  Say("forgetful ");
}

void InstallSound() {
  savedBySound = ExitProcedureSlot;
  ExitProcedureSlot = SoundExit;
}
void InstallConsole() {
  savedByConsole = ExitProcedureSlot;
  ExitProcedureSlot = ConsoleExit;
}
void InstallTiming() {
  savedByTiming = ExitProcedureSlot;
  ExitProcedureSlot = TimingExit;
}

TEST(ExitChainDeathTest, ProceduresRunInReverseOrderOfInstallation) {
  EXPECT_EXIT(AsProgram([] {
                InstallSound();
                InstallConsole();
                InstallTiming();
              }),
              ExitedWithCode(0), "^timing console sound $");
}

TEST(ExitChainDeathTest, HaltEndsWithItsExitCode) {
  for (int32_t code : {kExitNormal, kExitRunError, kExitBreak}) {
    EXPECT_EXIT(AsProgram([code] {
                  InstallSound();
                  Halt(code);
                }),
                ExitedWithCode(code), "^sound $")
        << "exit code " << code;
  }
}

TEST(ExitChainDeathTest, AProcedureThatKeepsTheSlotEmptyEndsTheChain) {
  EXPECT_EXIT(AsProgram([] {
                InstallSound();
                ExitProcedureSlot = ForgetfulExit;
              }),
              ExitedWithCode(0), "^forgetful $");
}

TEST(ExitChainDeathTest, StartUpEmptiesTheSlot) {
  ExitProcedureSlot = ForgetfulExit;  // left over from before the start-up
  EXPECT_EXIT(AsProgram([] {}), ExitedWithCode(0), "^$");
  ExitProcedureSlot = nullptr;
}

// An exit procedure may change the exit code, and a halt inside one stores its code and
// lets the remaining procedures run.
void ChangeCodeExit() {
  Say("change ");
  ExitCode = 17;
  ExitProcedureSlot = savedByConsole;
}
void HaltingExit() {
  Say("halting ");
  ExitProcedureSlot = savedByTiming;
  Halt(3);
}

TEST(ExitChainDeathTest, ExitProceduresMayChangeTheCodeOrHaltAgain) {
  EXPECT_EXIT(AsProgram([] {
                InstallSound();
                savedByConsole = ExitProcedureSlot;
                ExitProcedureSlot = ChangeCodeExit;
              }),
              ExitedWithCode(17), "^change sound $");
  EXPECT_EXIT(AsProgram([] {
                InstallSound();
                savedByTiming = ExitProcedureSlot;
                ExitProcedureSlot = HaltingExit;
                Halt(kExitBreak);
              }),
              ExitedWithCode(3), "^halting sound $");
}

// Exit procedures see the error they run for.
void ErrorReadingExit() {
  char text[40];
  FormatRunErrorMessage(ErrorNumber, 0, text);
  Say(ExitCode == kExitRunError ? "code 4 " : "code ? ");
  Say(text);
}

TEST(ExitChainDeathTest, ARunErrorRunsTheChainBeforeItsMessage) {
  EXPECT_EXIT(AsProgram([] {
                InstallSound();
                InstallConsole();
                RunError(203);
              }),
              ExitedWithCode(4), "^console sound " KARN_RUN_ERROR("203") "$");
  EXPECT_EXIT(AsProgram([] {
                ExitProcedureSlot = ErrorReadingExit;
                RunError(215);
              }),
              ExitedWithCode(4), "^code 4 RunError #215 at 00000000\r\n" KARN_RUN_ERROR("215"));
}

// Ctrl+C while the program is already ending does not interrupt the end.
void InterruptedExit() {
  std::raise(SIGINT);
  Say("after ");
}

TEST(ExitChainDeathTest, ASignalDuringTheExitChainWaitsForTheEnd) {
  EXPECT_EXIT(AsProgram([] { ExitProcedureSlot = InterruptedExit; }), ExitedWithCode(0),
              "^after $");
  EXPECT_EXIT(AsProgram([] {
                ExitProcedureSlot = InterruptedExit;
                RunError(203);
              }),
              ExitedWithCode(4), "^after " KARN_RUN_ERROR("203") "$");
}

}  // namespace
}  // namespace karn::testing

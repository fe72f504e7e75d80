// Halt through the exit chain: order of the exit procedures, the slot's saved content, the
// exit codes.

#include "lib/runtime/exit_chain.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/support/processes.h"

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

// What a program writes through the C and C++ streams of its own is still there after a
// halt, whatever its standard output is.
struct OwnStreamOutput {
  const char* name;
  void (*body)();
  const char* expected;
};

const OwnStreamOutput kOwnStreamOutputs[] = {
    {"printf", [] { std::printf("one\ntwo"); }, "one\ntwo"},
    {"std::cout", [] { std::cout << "three\n"
                                 << 4; }, "three\n4"},
    {"std::cout of its own buffer",
     [] {
       std::ios::sync_with_stdio(false);
       std::cout << "five";
       std::printf("six");
     },
     "fivesix"},
    {"from an exit procedure",
     [] {
       static ExitProcedure saved = ExitProcedureSlot;
       ExitProcedureSlot = [] {
         std::printf("seven");
         ExitProcedureSlot = saved;
       };
     },
     "seven"},
};

// Runs the body as a program in a child whose standard output is a pipe or a file, and
// answers what reached it.
std::string OutputAfterHalt(void (*body)(), bool toFile) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("karn-halt-output-" + std::to_string(getpid()));
  int ends[2] = {-1, -1};
  if (toFile) {
    ends[1] = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  } else if (::pipe(ends) != 0) {
    return "no pipe";
  }
  const pid_t testProcess = getpid();
  const pid_t child = fork();
  if (child == 0) {
    EndWithTheTestProcess(testProcess);
    ::dup2(ends[1], 1);
    AsProgram(body);
  }
  ::close(ends[1]);
  std::string output = toFile ? "" : Drain(ends[0], 10'000, 10'000);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (toFile) {
    output = ReadFile(file);
    std::filesystem::remove(file);
  } else {
    ::close(ends[0]);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output
                                                       : "ended by " + std::to_string(status);
}

TEST(ExitChain, HaltFlushesTheProgramsOwnStreamsIntoAPipeAndAFile) {
  for (const OwnStreamOutput& c : kOwnStreamOutputs) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutputAfterHalt(c.body, false), c.expected);
    EXPECT_EQ(OutputAfterHalt(c.body, true), c.expected);
  }
}

}  // namespace
}  // namespace karn::testing

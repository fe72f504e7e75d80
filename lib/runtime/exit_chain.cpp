#include "lib/runtime/exit_chain.h"

#include <cstdio>
#include <iostream>

#include "lib/runtime/flavour.h"
#include "lib/runtime/io_check.h"
#include "lib/runtime/process_end.h"
#include "lib/runtime/run_error.h"
#include "lib/runtime/text_channel.h"

namespace karn {

ExitProcedure ExitProcedureSlot = nullptr;
int32_t ExitCode = 0;

namespace {

// What the program wrote through the C and C++ streams of its own and they still hold: the
// process ends through the flavour's exit service, not through the C library's exit, which
// would flush them (exit would also destroy what a thread still running may use).
void FlushProgramStreams() {
  std::cout.flush();
  std::clog.flush();
  std::wcout.flush();
  std::wclog.flush();
  std::fflush(nullptr);
}

}  // namespace

void RunExitProcedures() {
  while (ExitProcedureSlot != nullptr) {
    ExitProcedure procedure = ExitProcedureSlot;
    ExitProcedureSlot = nullptr;
    procedure();
  }
}

__attribute__((noinline)) void Halt(int32_t exitCode) {
  EnterProcessEnd();
  ExitCode = exitCode;
  RunExitProcedures();
  FlushProgramStreams();
  // What the system still holds of the output goes out now, and a failure is reported like
  // that of any output statement.
  if (StandardOutput.mode == ChannelMode::Output) {
    uint32_t apiCode = 0;
    bool stoppedShort = false;
    uint32_t status = flavour::FlushHandle(StandardOutput.handle, apiCode, stoppedShort);
    if (stoppedShort) {
      RunErrorAt(run_error::kBreakpointOrShortWrite, CallerAddress(__builtin_return_address(0)));
    }
    if (status != 0) {
      IoStatus = status;
      IoApiCode = apiCode;
      IoCheckAt(CallerAddress(__builtin_return_address(0)));
    }
  }
  flavour::EndProcess(ExitCode);
}

}  // namespace karn

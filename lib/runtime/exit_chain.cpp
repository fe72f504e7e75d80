#include "lib/runtime/exit_chain.h"

#include "lib/runtime/flavour.h"
#include "lib/runtime/process_end.h"

namespace karn {

ExitProcedure ExitProcedureSlot = nullptr;
int32_t ExitCode = 0;

void RunExitProcedures() {
  while (ExitProcedureSlot != nullptr) {
    ExitProcedure procedure = ExitProcedureSlot;
    ExitProcedureSlot = nullptr;
    procedure();
  }
}

void Halt(int32_t exitCode) {
  EnterProcessEnd();
  ExitCode = exitCode;
  RunExitProcedures();
  flavour::EndProcess(ExitCode);
}

}  // namespace karn

#include "lib/runtime/exit_chain.h"

#include "lib/runtime/flavour.h"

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
  ExitCode = exitCode;
  RunExitProcedures();
  flavour::EndProcess(ExitCode);
}

}  // namespace karn

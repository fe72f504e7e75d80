#pragma once
// Where the executable lies in memory: its load address and its own code.

#include <cstdint>

namespace device {

// The executable's load address; the first call looks it up, later ones (from a signal
// handler too) read what it found.
uintptr_t ExecutableLoadAddress();

// Finds the load address and the executable's code segments now, where looking them up is
// still safe.
void LearnExecutableImage();

// Whether `address` lies in the executable's own code (not in the C library or the vDSO).
// Answers false before LearnExecutableImage.
bool IsExecutableCode(uintptr_t address);

// The program's call through which execution reached `interrupted`, an address outside the
// executable's code: the first frame up the stack that lies in the executable (the call
// instruction itself), or 0 when none does.
uintptr_t ProgramCallSite(uintptr_t interrupted);

}  // namespace device

#pragma once
// Alternate signal stacks. A fault handler that must run after the thread's own stack has
// overflowed needs a stack of its own; every thread that can fault installs one.

#include <cstddef>

namespace device {

// Size of each thread's alternate stack: room for the fault report and the exit procedures
// that run from the handler.
constexpr std::size_t kAlternateSignalStackBytes = 1u << 20;

// Gives the calling thread an alternate signal stack, once per thread. Returns false when no
// memory for it could be had.
bool InstallAlternateSignalStack();

}  // namespace device

#pragma once
// Helpers for tests of paths that end the process: they run inside GoogleTest death tests.

#include <fcntl.h>
#include <unistd.h>

#include "lib/runtime/exit_chain.h"
#include "lib/runtime/startup.h"

namespace karn::testing {

// Runs `body` as a program's main body: the run-time's start-up first, a halt with exit
// code 0 after it.
template <typename Body>
[[noreturn]] void AsProgram(Body body) {
  StartRuntime();
  body();
  Halt(kExitNormal);
}

// Points a standard descriptor at a file opened with `flags` (/dev/full, /dev/null, ...).
inline void Redirect(int descriptor, const char* path, int flags) {
  int fd = ::open(path, flags);
  ::dup2(fd, descriptor);
  ::close(fd);
}

// Code that faults on purpose: neither inlined nor checked by the sanitizers, which would
// report the fault themselves before the processor raises it.
#define KARN_FAULTING __attribute__((noinline, no_sanitize("undefined", "address")))

// The report pattern of a run-time error, for EXPECT_EXIT.
#define KARN_RUN_ERROR(number) "RunError #" number " at [0-9A-F]{8}\r\n"

}  // namespace karn::testing

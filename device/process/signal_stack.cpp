#include "device/process/signal_stack.h"

#include <signal.h>
#include <sys/mman.h>

namespace device {
namespace {

thread_local bool installed = false;

}  // namespace

bool InstallAlternateSignalStack() {
  if (installed) return true;
  void* memory = ::mmap(nullptr, kAlternateSignalStackBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) return false;
  stack_t stack{};
  stack.ss_sp = memory;
  stack.ss_size = kAlternateSignalStackBytes;
  if (::sigaltstack(&stack, nullptr) != 0) {
    ::munmap(memory, kAlternateSignalStackBytes);
    return false;
  }
  // The stack lives as long as the thread; a thread's stack is not given back when it ends,
  // which the library's few threads can afford.
  installed = true;
  return true;
}

}  // namespace device

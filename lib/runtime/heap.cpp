#include "lib/runtime/heap.h"

#include "lib/runtime/flavour.h"
#include "lib/runtime/run_error.h"

namespace karn {

__attribute__((noinline)) void* GetMemory(std::size_t bytes) {
  void* block = flavour::AllocateBlock(bytes);
  if (block == nullptr) {
    RunErrorAt(run_error::kHeapOverflow, CallerAddress(__builtin_return_address(0)));
  }
  return block;
}

__attribute__((noinline)) void FreeMemory(void* block) {
  if (!flavour::FreeBlock(block)) {
    RunErrorAt(run_error::kHeapOverflow, CallerAddress(__builtin_return_address(0)));
  }
}

}  // namespace karn

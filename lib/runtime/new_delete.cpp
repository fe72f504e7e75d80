// The global allocation functions, replaced so that memory that cannot be obtained is
// run-time error 203 at the code that asked for it. The nothrow forms answer nullptr as
// they must. The over-aligned forms stay the standard library's, whose failure reaches the
// new handler that the start-up installs (203 as well).

#include <cstdlib>
#include <new>

#include "lib/runtime/run_error.h"

namespace {

inline void* Allocate(std::size_t size) {
  return std::malloc(size != 0 ? size : 1);
}

}  // namespace

__attribute__((noinline)) void* operator new(std::size_t size) {
  void* block = Allocate(size);
  if (block == nullptr) {
    karn::RunErrorAt(karn::run_error::kHeapOverflow,
                     karn::CallerAddress(__builtin_return_address(0)));
  }
  return block;
}

__attribute__((noinline)) void* operator new[](std::size_t size) {
  void* block = Allocate(size);
  if (block == nullptr) {
    karn::RunErrorAt(karn::run_error::kHeapOverflow,
                     karn::CallerAddress(__builtin_return_address(0)));
  }
  return block;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}

void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}

namespace karn {
// Referenced by the start-up, so that every program that starts the run-time links these
// functions, also where a sanitizer's library offers its own.
extern const bool AllocationFunctionsReplaced = true;
}  // namespace karn

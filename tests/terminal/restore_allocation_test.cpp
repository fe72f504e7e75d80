// The way out allocates nothing: a restore may run in a signal handler.

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "device/terminal/host_terminal.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

}  // namespace

// Every allocation of this test program goes through here; only those made while counting
// are counted.
__attribute__((noinline)) void* operator new(std::size_t bytes) {
  if (counting.load()) allocations.fetch_add(1);
  if (void* block = std::malloc(bytes != 0 ? bytes : 1)) return block;
  throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* block) noexcept {
  std::free(block);
}

__attribute__((noinline)) void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}

namespace karn::testing {
namespace {

using namespace device;

TEST(HostTerminalRestore, WritesTheFinalScreenAsTextWithoutAllocating) {
  int input[2];
  int output[2];
  ASSERT_EQ(pipe(input), 0);
  ASSERT_EQ(pipe(output), 0);
  {
    HostTerminal terminal(input[0], output[1]);
    const std::string line = "Test performing time: 3 secs.";
    for (size_t i = 0; i < line.size(); ++i) {
      terminal.Screen().Put(static_cast<int>(i), 12, {static_cast<uint8_t>(line[i]), 0x07});
    }
    terminal.Screen().Put(0, 0, {0xC9, 0x07});  // a box corner: three bytes of UTF-8
    counting.store(true);
    terminal.Restore();
    counting.store(false);
    EXPECT_EQ(allocations.load(), 0);
  }
  std::string text;
  pollfd in{output[0], POLLIN, 0};
  while (poll(&in, 1, 0) == 1) {
    char bytes[8192];
    ssize_t n = read(output[0], bytes, sizeof bytes);
    if (n <= 0) break;
    text.append(bytes, static_cast<size_t>(n));
  }
  EXPECT_EQ(text, "\u2554\n" + std::string(11, '\n') + "Test performing time: 3 secs.\n");
  for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
}

}  // namespace
}  // namespace karn::testing

// Output statements from two threads at once, as a console's break handler writes "^C"
// while the main thread prints: every line arrives whole and the shared I/O status stays
// consistent. Run under ThreadSanitizer too (label thread).

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "lib/runtime/io_check.h"
#include "lib/runtime/text_output.h"

namespace karn::testing {
namespace {

TEST(ConcurrentOutput, StatementsFromTwoThreadsArriveWhole) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // Standard output is the pipe for the length of the test.
  const int savedOutput = ::dup(1);
  ::dup2(pipeEnds[1], 1);
  ::close(pipeEnds[1]);
  StandardOutput = TextChannel{};
  ReopenForWriting(StandardOutput);

  constexpr int kLines = 200;
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) received.append(buffer, n);
  });
  std::thread other([] {
    for (int i = 0; i < kLines; ++i) WriteLine("^C");
  });
  for (int i = 0; i < kLines; ++i) WriteLine("main ", Unsigned{static_cast<uint32_t>(i)});
  other.join();
  ::dup2(savedOutput, 1);
  ::close(savedOutput);
  reader.join();
  ::close(pipeEnds[0]);

  EXPECT_EQ(IoStatus, 0u);
  int caret = 0, main = 0;
  size_t start = 0;
  while (start < received.size()) {
    size_t end = received.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << received.substr(start);
    std::string line = received.substr(start, end - start);
    if (line == "^C") {
      ++caret;
    } else {
      ASSERT_EQ(line, "main " + std::to_string(main)) << "a line was torn or reordered";
      ++main;
    }
    start = end + 2;
  }
  EXPECT_EQ(caret, kLines);
  EXPECT_EQ(main, kLines);
}

}  // namespace
}  // namespace karn::testing

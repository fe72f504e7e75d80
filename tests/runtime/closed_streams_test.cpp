// A program started with standard streams closed: the numbers stay closed to it, and files it
// opens get others (a display's connection never becomes its standard output).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "tests/support/processes.h"

namespace karn::testing {
namespace {

TEST(ClosedStandardStreams, StayClosedAndNoFileTakesTheirNumbers) {
  const struct {
    const char* redirections;
    const char* closed;
  } cases[] = {
      {"<&-", "0"}, {">&-", "1"}, {"2>&-", "2"}, {"<&- >&-", "0 1"}, {"<&- >&- 2>&-", "0 1 2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.redirections);
    int status = -1;
    RunShell(std::string("exec " KARN_CLOSED_STREAMS_PROGRAM " ") + c.closed + " " + c.redirections,
             status);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
}  // namespace karn::testing

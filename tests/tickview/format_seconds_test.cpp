#include <gtest/gtest.h>

#include "apps/tickview/tickview.h"

namespace karn::testing {
namespace {

TEST(FormatSeconds, ShowsTheSixByteRealWithTwoDecimalsInTenDigits) {
  struct Case {
    uint32_t milliseconds;
    const char* text;
  };
  const Case cases[] = {
      {1234, "0000001.23"},        {1235, "0000001.23"},  // the cut puts the exact half just below
      {1236, "0000001.24"},        {0, "0000000.00"},    {5, "0000000.00"},  // likewise
      {6, "0000000.01"},           {999, "0000001.00"},  {3600000, "0003600.00"},
      {4294967295u, "4294967.29"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatSeconds(c.milliseconds, 0.001), c.text) << c.milliseconds;
  }
}

TEST(WholeSeconds, RoundsHalfUp) {
  EXPECT_EQ(WholeSeconds(2499), 2);
  EXPECT_EQ(WholeSeconds(2500), 3);
  EXPECT_EQ(WholeSeconds(0), 0);
  EXPECT_EQ(WholeSeconds(499), 0);
  EXPECT_EQ(WholeSeconds(4294967295u), 4294967);
}

}  // namespace
}  // namespace karn::testing

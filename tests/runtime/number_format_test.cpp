#include "lib/runtime/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lib/runtime/real48.h"

namespace karn {
namespace {

struct FixedCase {
  long double value;
  int32_t width;
  int32_t decimals;
  const char* text;
};

TEST(FormatFixed, WritesDigitsRoundedHalfAwayFromZero) {
  const FixedCase cases[] = {
      {0.42L, 5, 2, " 0.42"},   {12.34L, 5, 2, "12.34"},   {123.45L, 5, 2, "123.45"},
      {0.25L, 0, 1, "0.3"},     {-0.25L, 0, 1, "-0.3"},  {2.5L, 0, 0, "3"},
      {-2.5L, 0, 0, "-3"},      {1.0L, 8, 3, "   1.000"}, {1.5L, -6, 1, "1.5   "},
      {0.0L, 10, 2, "      0.00"}, {1234567.0L, 0, 1, "1234567.0"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text)
        << "value " << static_cast<double>(c.value) << " width " << c.width << " decimals "
        << c.decimals;
  }
}

TEST(FormatFixed, InfinitiesAndNanIgnoreTheWidth) {
  const long double inf = std::numeric_limits<long double>::infinity();
  EXPECT_EQ(FormatFixed(inf, 10, 2), "+inf");
  EXPECT_EQ(FormatFixed(-inf, 10, 2), "-inf");
  EXPECT_EQ(FormatFixed(std::numeric_limits<long double>::quiet_NaN(), 10, 2), " nan");
}

TEST(FormatIntegers, PadBeforeForPositiveWidthAfterForNegative) {
  EXPECT_EQ(FormatUnsigned(1353400), "1353400");
  EXPECT_EQ(FormatUnsigned(4294967295u, 12), "  4294967295");
  EXPECT_EQ(FormatSigned(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(FormatSigned(-7, -4), "-7  ");
  EXPECT_EQ(PadToWidth("abc", 2), "abc");
}

TEST(Real48, DropsTheSixteenLowFractionBits) {
  // 1235 ms as seconds: the cut puts the exact half just below, so it rounds down.
  double seconds = 1235 * 0.001;
  double cut = CutToReal48(seconds);
  EXPECT_LT(cut, 1.235);
  EXPECT_EQ(FormatFixed(cut, 10, 2), "      1.23");
  EXPECT_EQ(CutToReal48(1.0), 1.0);
  EXPECT_EQ(CutToReal48(-0.5), -0.5);
}

}  // namespace
}  // namespace karn

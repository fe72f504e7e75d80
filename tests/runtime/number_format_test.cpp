#include "lib/runtime/number_format.h"

#include <fenv.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "lib/runtime/real48.h"
#include "lib/runtime/runtime_started.h"
#include "lib/runtime/startup.h"

namespace karn::testing {
namespace {

// Formats with the floating-point unit set up as programs run it (invalid operation,
// division by zero and overflow trapping), so that a formatting step that raised one of
// them would end the test with SIGFPE.
class TrappingFpu : public ::testing::Test {
 protected:
  void SetUp() override {
    fegetenv(&saved_);
    SetUpFloatingPointUnit();
  }
  void TearDown() override { fesetenv(&saved_); }

 private:
  fenv_t saved_{};
};

volatile long double tiniestStep = 0x1p-63L;

TEST_F(TrappingFpu, RoundsToNearestWithSixtyFourBitPrecisionAndTrapsThreeExceptions) {
  EXPECT_EQ(fegetround(), FE_TONEAREST);
  EXPECT_EQ(fegetexcept(), FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  // 1 + 2^-63 needs all 64 significand bits; 53-bit precision would round it to 1.
  long double sum = 1.0L + tiniestStep;
  EXPECT_NE(sum, 1.0L);
  // Half of the last place rounds to even.
  long double half = 1.0L + tiniestStep / 2;
  EXPECT_EQ(half, 1.0L);
}

struct FixedCase {
  long double value;
  int32_t width;
  int32_t decimals;
  const char* text;
};

TEST_F(TrappingFpu, FixedFormWidthsDecimalsAndHalvesAwayFromZero) {
  const FixedCase cases[] = {
      // widths: positive pads before, negative after, too small is ignored
      {0.42L, 5, 2, " 0.42"},
      {12.34L, 5, 2, "12.34"},
      {123.45L, 5, 2, "123.45"},
      {1.0L, 8, 3, "   1.000"},
      {1.5L, -6, 1, "1.5   "},
      {-1.5L, -6, 1, "-1.5  "},
      {0.0L, 10, 2, "      0.00"},
      // decimals: none means no point
      {7.0L, 0, 0, "7"},
      {1234567.0L, 0, 1, "1234567.0"},
      {3.14159265358979L, 0, 10, "3.1415926536"},
      // halves away from zero, with the value's sign
      {0.25L, 0, 1, "0.3"},
      {-0.25L, 0, 1, "-0.3"},
      {2.5L, 0, 0, "3"},
      {-2.5L, 0, 0, "-3"},
      {0.125L, 0, 2, "0.13"},
      {-0.125L, 0, 2, "-0.13"},
      {99.5L, 0, 0, "100"},
      {9.96875L, 0, 1, "10.0"},
      {-999.5L, 7, 0, "  -1000"},
      {0.049L, 0, 1, "0.0"},
      // a negative value keeps its sign even when its digits are all zero
      {-0.001L, 0, 2, "-0.00"},
      {-0.0L, 0, 1, "0.0"},
      // integer parts beyond 64 bits, below the exponential limit
      {1e20L, 0, 0, "100000000000000000000"},
      {0x1p100L, 0, 0, "1267650600228229401496703205376"},
      {-(0x1p64L - 1), 0, 1, "-18446744073709551615.0"},
      // a tiny value, a denormal: underflow and denormal operands do not trap
      {std::numeric_limits<long double>::denorm_min(), 0, 3, "0.000"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.text)
        << "value " << static_cast<double>(c.value) << " width " << c.width << " decimals "
        << c.decimals;
  }
}

TEST_F(TrappingFpu, InfinitiesAndNansIgnoreTheWidth) {
  const long double inf = std::numeric_limits<long double>::infinity();
  EXPECT_EQ(FormatFixed(inf, 10, 2), "+inf");
  EXPECT_EQ(FormatFixed(-inf, -10, 0), "-inf");
  EXPECT_EQ(FormatFixed(std::numeric_limits<long double>::quiet_NaN(), 10, 2), " nan");
  EXPECT_EQ(FormatFixed(-std::numeric_limits<long double>::quiet_NaN(), 3, 1), " nan");
  // A signalling NaN would trap in an x87 comparison.
  EXPECT_EQ(FormatFixed(std::numeric_limits<long double>::signaling_NaN(), 10, 2), " nan");
}

TEST_F(TrappingFpu, HugeMagnitudesAndNegativeDecimalsTakeTheExponentialForm) {
  for (long double value : {1e36L, -1e300L, std::numeric_limits<long double>::max()}) {
    std::string text = FormatFixed(value, 0, 2);
    EXPECT_NE(text.find('E'), std::string::npos) << text;
    EXPECT_EQ(text[0] == '-', value < 0) << text;
  }
  EXPECT_NE(FormatFixed(12.5L, 0, -1).find('E'), std::string::npos);
}

TEST(FormatIntegers, PadBeforeForPositiveWidthAfterForNegative) {
  EXPECT_EQ(FormatUnsigned(0), "0");
  EXPECT_EQ(FormatUnsigned(1353400), "1353400");
  EXPECT_EQ(FormatUnsigned(4294967295u, 12), "  4294967295");
  EXPECT_EQ(FormatUnsigned(42, -5), "42   ");
  EXPECT_EQ(FormatSigned(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(FormatSigned(-7, -4), "-7  ");
  EXPECT_EQ(FormatSigned(-7, 4), "  -7");
  EXPECT_EQ(PadToWidth("abc", 2), "abc");
  EXPECT_EQ(PadToWidth("abc", -2), "abc");
  EXPECT_EQ(PadToWidth("", 3), "   ");
}

uint64_t Bits(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double FromBits(uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(Real48, KeepsTheUpperSixBytesOfTheDouble) {
  Real48 one = ToReal48(1.0);  // 3FF0 0000 0000 0000
  const uint8_t expected[6] = {0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
  EXPECT_EQ(std::memcmp(one.bytes, expected, 6), 0);
  Real48 value = ToReal48(FromBits(0xC00123456789ABCDull));
  const uint8_t expectedValue[6] = {0x89, 0x67, 0x45, 0x23, 0x01, 0xC0};
  EXPECT_EQ(std::memcmp(value.bytes, expectedValue, 6), 0);
}

TEST(Real48, DropsTheSixteenLowFractionBitsTowardZero) {
  // Only the low 16 bits go, whatever their value, for both signs.
  EXPECT_EQ(Bits(CutToReal48(FromBits(0x3FF000000000FFFFull))), 0x3FF0000000000000ull);
  EXPECT_EQ(Bits(CutToReal48(FromBits(0xBFF123456789FFFFull))), 0xBFF1234567890000ull);
  EXPECT_EQ(CutToReal48(1.0), 1.0);
  EXPECT_EQ(CutToReal48(-0.5), -0.5);
  EXPECT_TRUE(std::isinf(CutToReal48(std::numeric_limits<double>::infinity())));

  // 1235 ms as seconds: 1.235 lies just above its nearest double's half-way point to two
  // decimals only before the cut; after it the value is below 1.235 and rounds down.
  double seconds = 1235 * 0.001;
  EXPECT_EQ(FormatFixed(seconds, 0, 2), "1.24");
  double cut = CutToReal48(seconds);
  EXPECT_LT(cut, seconds);
  EXPECT_EQ(FormatFixed(cut, 10, 2), "      1.23");
  // A whole number loses nothing.
  EXPECT_EQ(FormatFixed(CutToReal48(1353.0), 0, 0), "1353");
}

TEST(Real48, AnExtendedValueIsRoundedToADoubleBeforeTheCut) {
  // 1 + 2^-53 + 2^-60 rounds up to 1 + 2^-52 as a double; the cut then drops that bit.
  long double value = 1.0L + std::ldexp(1.0L, -53) + std::ldexp(1.0L, -60);
  EXPECT_EQ(Bits(static_cast<double>(value)), 0x3FF0000000000001ull);
  EXPECT_EQ(CutToReal48(value), 1.0);
  // A value whose 17th-lowest fraction bit survives.
  EXPECT_EQ(Bits(CutToReal48(FromBits(0x3FF0000000010000ull))), 0x3FF0000000010000ull);
}

}  // namespace
}  // namespace karn::testing

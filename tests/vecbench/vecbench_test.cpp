/*
 * Drives the vector benchmark in process and, in the last test, as a built program run through the
 * shell. The fixture puts fakes behind the processor, the clock and StandardOutput before a test
 * and takes the first two out again afterwards. With the fake clock the printed times are exact,
 * so whole outputs are compared; with real timings only the layout of a time line is checked, by
 * IsTimeLine. The kernels are also called directly, to compare their sums and their addresses.
 */
#include "apps/vecbench/vecbench.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "device/clock/fake_clock.h"
#include "lib/runtime/text_channel.h"
#include "lib/timing/cpu_speed.h"
#include "platform/x86/fake_processor.h"
#include "tests/support/processes.h"

namespace karn {
// A const at namespace scope has internal linkage in C++; extern gives this one a symbol that
// other translation units can link to.
extern const bool IsConsoleProgram = true;
}

namespace karn::testing {
namespace {

constexpr uint32_t kMmxFeature = 1u << 23;
constexpr uint32_t kTscFeature = 1u << 4;
// The sum of i * (201 - i) for i from 1 to 200 is 200 * 201 * 202 / 6 = 1353400, printed once per
// kernel.
constexpr const char* kResults = "1353400\r\n1353400\r\n1353400\r\n";

std::string captured;

uint32_t CaptureWrite(TextChannel&, const char* source, uint32_t count, uint32_t& written) {
  captured.append(source, count);
  written = count;
  return 0;
}

// Copies what is written to the host's error stream, where a death test can see it.
uint32_t WriteToErrorStream(TextChannel&, const char* source, uint32_t count, uint32_t& written) {
  written = static_cast<uint32_t>(::write(STDERR_FILENO, source, count));
  return 0;
}

// The label, a time with two decimals right-aligned in a field of five, " sec.".
bool IsTimeLine(std::string_view line, std::string_view label) {
  constexpr std::string_view kTail = " sec.";
  // Checked first, so that the subtraction below can't wrap and the field has at least five
  // characters.
  if (line.size() < label.size() + 5 + kTail.size() || !line.starts_with(label) ||
      !line.ends_with(kTail)) {
    return false;
  }
  std::string_view field = line.substr(label.size(), line.size() - label.size() - kTail.size());
  std::string_view number = field.substr(field.find_first_not_of(' '));
  // Padding may only fill the field up to five: "0.42" needs one space, "123.45" takes six
  // characters and no space.
  if (number.size() < 4 || field.size() != std::max<std::size_t>(5, number.size())) return false;
  for (std::size_t i = 0; i < number.size(); ++i) {
    // The point is third from the end, index 2 in "12.34". The comparison below refuses a missing
    // point as well as an extra one.
    bool point = i == number.size() - 3;
    if (point != (number[i] == '.')) return false;
    // isdigit is undefined for negative values, which a plain char may hold.
    if (!point && !std::isdigit(static_cast<unsigned char>(number[i]))) return false;
  }
  return true;
}

TEST(IsTimeLine, AcceptsOnlyTheFieldLayout) {
  EXPECT_TRUE(IsTimeLine("Simple  = 0.42 sec.", "Simple  ="));
  EXPECT_TRUE(IsTimeLine("Simple  =12.34 sec.", "Simple  ="));
  EXPECT_TRUE(IsTimeLine("Simple  =123.45 sec.", "Simple  ="));
  EXPECT_FALSE(IsTimeLine("Simple  =0.42 sec.", "Simple  ="));
  EXPECT_FALSE(IsTimeLine("Simple  =  0.42 sec.", "Simple  ="));
  EXPECT_FALSE(IsTimeLine("Simple  = 0.4 sec.", "Simple  ="));
  EXPECT_FALSE(IsTimeLine("Asm x86 = 0.42 sec.", "Simple  ="));
}

class VecbenchBody : public ::testing::Test {
 protected:
  void SetUp() override {
    cpu.SetVendor("GenuineIntel", 1);
    cpu.SetSignature(5, 4, kTscFeature | kMmxFeature);
    x86::InstallProcessor(&cpu);
    device::InstallClock(&clock);
    StandardOutput = TextChannel{};
    StandardOutput.mode = ChannelMode::Output;
    StandardOutput.write = CaptureWrite;
    captured.clear();
    TscUsable = false;  // the stopwatch counts the fake clock's milliseconds
  }
  void TearDown() override {
    // The installed pointers refer to members of this object, so they are withdrawn before it is
    // destroyed.
    device::InstallClock(nullptr);
    x86::InstallProcessor(nullptr);
  }

  x86::FakeProcessor cpu;
  device::FakeClock clock;
};

TEST_F(VecbenchBody, PrintsTimesInAFieldOfFiveAndTheThreeResults) {
  struct Case {
    uint64_t msPerStopwatch;  // every reading of the millisecond counter advances it so much
    const char* field;
  };
  const Case cases[] = {{0, " 0.00"}, {420, " 0.42"}, {12340, "12.34"}, {123450, "123.45"}};
  for (const Case& c : cases) {
    captured.clear();
    // The step is in nanoseconds. A stopwatch's start and stop are one step apart, so 420 ms per
    // reading prints as 0.42.
    clock.SetStepPerReading(c.msPerStopwatch * 1'000'000);
    RunVecbench();
    std::string f = c.field;
    // clang-format off
    EXPECT_EQ(captured, "Please wait...\r\n"
                        "Simple  =" + f + " sec.\r\n"
                        "Asm x86 =" + f + " sec.\r\n"
                        "Asm MMX =" + f + " sec.\r\n" + kResults);
    // clang-format on
  }
}

TEST_F(VecbenchBody, FillsTheVectorsUpAndDown) {
  FillVectors();
  EXPECT_EQ(VectorA[0], 1);
  EXPECT_EQ(VectorA[199], 200);
  EXPECT_EQ(VectorB[0], 200);
  EXPECT_EQ(VectorB[199], 1);
}

TEST_F(VecbenchBody, KernelsAgreeOnOtherData) {
  // Elements up to 32767 (the MMX kernel multiplies as signed), sums that wrap past 2^32.
  uint16_t a[kVectorLength];
  uint16_t b[kVectorLength];
  uint32_t expected = 0;
  for (uint32_t i = 0; i < kVectorLength; ++i) {
    a[i] = static_cast<uint16_t>((i * 7919u) % 32768u);
    b[i] = static_cast<uint16_t>(32767u - (i * 104729u) % 32768u);
    // Widened to unsigned, so that the sum wraps modulo 2^32 as defined arithmetic.
    expected += uint32_t{a[i]} * uint32_t{b[i]};
  }
  EXPECT_EQ(DotProductPortable(a, b), expected);
  EXPECT_EQ(DotProductX86(a, b), expected);
  EXPECT_EQ(DotProductMmx(a, b), expected);
}

TEST(Kernels, EachStartsACacheLine) {
  const DotProductKernel kernels[] = {DotProductPortable, DotProductX86, DotProductMmx};
  for (DotProductKernel kernel : kernels) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(kernel) % kKernelAlignment, 0u);
  }
}

using VecbenchBodyDeathTest = VecbenchBody;

TEST_F(VecbenchBodyDeathTest, WithoutMmxPrintsOneLineAndEndsWithCodeZero) {
  cpu.SetSignature(5, 4, kTscFeature);
  // The run that exits happens in a child process, so text appended to captured there would never
  // reach this one.
  StandardOutput.write = WriteToErrorStream;
  EXPECT_EXIT(RunVecbench(), ::testing::ExitedWithCode(0),
              "^MMX\\(tm\\) technology not detected\r\n$");
}

TEST(VecbenchProgram, RunsToTheEndWithRealTimings) {
  int status = 0;
  const std::string output = testing::RunShell(VECBENCH_PROGRAM, status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < output.size();) {
    std::size_t end = output.find("\r\n", at);
    // Leaving the test here also ends the loop: npos + 2 would wrap to 1 and the scan would start
    // over.
    ASSERT_NE(end, std::string::npos) << "a line without CR LF in\n" << output;
    lines.push_back(output.substr(at, end - at));
    at = end + 2;
  }
  // One waiting line, three times and three results; an ASSERT, because the lines are indexed
  // below.
  ASSERT_EQ(lines.size(), 7u) << output;
  EXPECT_EQ(lines[0], "Please wait...");
  const char* labels[] = {"Simple  =", "Asm x86 =", "Asm MMX ="};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(lines[i + 1]);
    EXPECT_TRUE(IsTimeLine(lines[i + 1], labels[i]));
  }
  for (int i = 4; i < 7; ++i) EXPECT_EQ(lines[i], "1353400");
}

}  // namespace
}  // namespace karn::testing

// Text channels: reopening, the read requests of line input, and output statements.

#include "lib/runtime/text_channel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/runtime/io_check.h"
#include "lib/runtime/text_input.h"
#include "lib/runtime/text_output.h"
#include "tests/runtime/runtime_test_support.h"

namespace karn::testing {
namespace {

using ::testing::ExitedWithCode;

// Replaces the standard channels for a test and puts them back afterwards.
class Channels : public ::testing::Test {
 protected:
  void SetUp() override {
    savedInput_ = StandardInput;
    savedOutput_ = StandardOutput;
    input.clear();
    requests.clear();
    output.clear();
    statements = 0;
  }
  void TearDown() override {
    StandardInput = savedInput_;
    StandardOutput = savedOutput_;
  }

  static uint32_t ReadFromInput(TextChannel&, char* destination, uint32_t count,
                                uint32_t& delivered) {
    requests.push_back(count);
    delivered = static_cast<uint32_t>(std::min<size_t>(count, input.size()));
    std::memcpy(destination, input.data(), delivered);
    input.erase(0, delivered);
    return 0;
  }
  static uint32_t WriteToOutput(TextChannel&, const char* source, uint32_t count,
                                uint32_t& written) {
    ++statements;
    output.append(source, count);
    written = count;
    return 0;
  }

  static inline std::string input;
  static inline std::vector<uint32_t> requests;
  static inline std::string output;
  static inline int statements = 0;

 private:
  TextChannel savedInput_;
  TextChannel savedOutput_;
};

TEST_F(Channels, AnEmptyDeviceNameReopensOnTheStandardHandles) {
  TextChannel channel;
  channel.handle = 77;
  channel.keepHandleOnReopen = true;
  ReopenForWriting(channel);
  EXPECT_EQ(channel.handle, 1u);
  EXPECT_EQ(channel.mode, ChannelMode::Output);
  EXPECT_EQ(channel.write, StandardWriteCallback);
  ReopenForReading(channel);
  EXPECT_EQ(channel.handle, 0u);
  EXPECT_EQ(channel.mode, ChannelMode::Input);
  EXPECT_EQ(channel.read, StandardReadCallback);
}

TEST_F(Channels, ANamedChannelThatKeepsItsHandleKeepsHandleAndCallbacks) {
  TextChannel channel;
  std::strcpy(channel.deviceName, "CON");
  channel.handle = 77;
  channel.keepHandleOnReopen = true;
  channel.oneCharPerRead = true;
  channel.read = ReadFromInput;
  channel.write = WriteToOutput;
  ReopenForReading(channel);
  EXPECT_EQ(channel.handle, 77u);
  EXPECT_EQ(channel.read, ReadFromInput);
  EXPECT_TRUE(channel.oneCharPerRead);
  ReopenForWriting(channel);
  EXPECT_EQ(channel.handle, 77u);
  EXPECT_EQ(channel.write, WriteToOutput);
  EXPECT_EQ(channel.mode, ChannelMode::Output);
}

TEST(ChannelDeathTest, ANamedChannelWithoutTheFlagWouldOpenAFile) {
  EXPECT_EXIT(AsProgram([] {
                std::strcpy(StandardOutput.deviceName, "PRN");
                ReopenForWriting(StandardOutput);
              }),
              ExitedWithCode(4),
              "^I/O error: status = 2  API code = 0\r\n" KARN_RUN_ERROR("2") "$");
}

TEST_F(Channels, LineInputAsksOneCharacterPerRequestWhereTheFlagSaysSo) {
  StandardInput = TextChannel{};
  std::strcpy(StandardInput.deviceName, "CON");
  StandardInput.keepHandleOnReopen = true;
  StandardInput.oneCharPerRead = true;
  StandardInput.read = ReadFromInput;
  ReopenForReading(StandardInput);
  input = "12\r\nrest";
  std::string line;
  ASSERT_TRUE(ReadLine(line));
  EXPECT_EQ(line, "12");
  EXPECT_EQ(requests, (std::vector<uint32_t>{1, 1, 1, 1}));
  EXPECT_EQ(input, "rest");  // nothing after the line end was taken
}

TEST_F(Channels, LineInputReadsAheadOtherwiseAndServesTheRestLater) {
  StandardInput = TextChannel{};
  std::strcpy(StandardInput.deviceName, "PIPE");
  StandardInput.keepHandleOnReopen = true;
  StandardInput.read = ReadFromInput;
  ReopenForReading(StandardInput);
  input = "first\nsecond\r\nlast";
  std::string line;
  ASSERT_TRUE(ReadLine(line));
  EXPECT_EQ(line, "first");
  ASSERT_TRUE(ReadLine(line));
  EXPECT_EQ(line, "second");
  ASSERT_TRUE(ReadLine(line));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(ReadLine(line));
  EXPECT_EQ(line, "");
  EXPECT_EQ(requests.front(), sizeof StandardInput.readAhead);
}

TEST_F(Channels, LineInputEndsALineAtCrLfLfOrCrAlone) {
  StandardInput = TextChannel{};
  std::strcpy(StandardInput.deviceName, "PIPE");
  StandardInput.keepHandleOnReopen = true;
  StandardInput.read = ReadFromInput;
  ReopenForReading(StandardInput);
  input = "one\rtwo\r\nthree\nfour\r";
  std::string line;
  for (const char* expected : {"one", "two", "three", "four"}) {
    ASSERT_TRUE(ReadLine(line));
    EXPECT_EQ(line, expected);
  }
  // A CR at the end of what came is the line's end at once; the LF that follows in the next
  // read belongs to it.
  input = "\nfive\r\n";
  ASSERT_TRUE(ReadLine(line));
  EXPECT_EQ(line, "five");
  EXPECT_FALSE(ReadLine(line));
}

TEST_F(Channels, EachStatementIsOneTransferWithItsItemsAndACrLf) {
  StandardOutput.mode = ChannelMode::Output;
  StandardOutput.write = WriteToOutput;
  WriteLine("Simple  =", Fixed{1.5L, 6, 2}, " sec.");
  Write(Padded{"ab", 4}, '|', Padded{"cd", -4}, '|', Unsigned{42, 5}, Signed{-42, -5}, '|');
  WriteLine();
  EXPECT_EQ(output, "Simple  =  1.50 sec.\r\n  ab|cd  |   42-42  |\r\n");
  EXPECT_EQ(statements, 3);
  EXPECT_EQ(IoStatus, 0u);
}

// A plain integer is a number, as Signed or Unsigned of its value without a width; a char
// stays a character.
TEST_F(Channels, APlainIntegerPrintsInDecimalAndACharAsItself) {
  StandardOutput.mode = ChannelMode::Output;
  StandardOutput.write = WriteToOutput;
  const int32_t negative = -7;
  const uint32_t large = 4000000000u;
  const uint8_t keyCode = 27;
  const int16_t zero = 0;
  WriteLine(negative, '|', large, '|', keyCode, '|', zero, '|', 42, '|', 'A');
  EXPECT_EQ(output, "-7|4000000000|27|0|42|A\r\n");
}

}  // namespace
}  // namespace karn::testing

// Terminal input as a recording keeps it: every event the key decoder makes reads back as
// the same event, in asciicast's own input lines ("i", the bytes xterm sends) wherever those
// bytes read back so, and in lines of fields ("e") otherwise.

#include "device/terminal/input_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "device/terminal/key_decoder.h"
#include "tests/terminal/event_printing.h"

namespace karn::testing {
namespace {

using namespace device;

// The events of what a terminal sent, resolved as if its time were up after each piece.
std::vector<InputEvent> Decoded(const std::vector<std::string>& pieces, bool keepReplies = false) {
  KeyDecoder decoder;
  decoder.KeepReplies(keepReplies);
  std::vector<InputEvent> events;
  for (const std::string& piece : pieces) {
    decoder.Feed(reinterpret_cast<const uint8_t*>(piece.data()), piece.size(), 0);
    decoder.EndOfInput();
    InputEvent event;
    while (decoder.Next(event, 0)) events.push_back(event);
  }
  return events;
}

struct Written {
  char code;
  std::string data;
};

// Writes each event as a recorder does, reads each line back as a player does.
std::vector<Written> RoundTrip(const std::vector<InputEvent>& events) {
  InputText recorder;
  InputText player;
  std::vector<Written> lines;
  for (const InputEvent& event : events) {
    Written line{};
    recorder.Write(event, line.code, line.data);
    InputEvent read;
    EXPECT_TRUE(player.Read(line.code, line.data, read)) << line.code << " " << line.data;
    EXPECT_EQ(read, event) << line.code << " " << line.data;
    lines.push_back(line);
  }
  return lines;
}

struct Typed {
  const char* name;
  std::string bytes;
  std::string written;  // the "i" line's data: what xterm sends for the event
};

class TypedInput : public ::testing::TestWithParam<Typed> {};

TEST_P(TypedInput, IsKeptAsTheBytesXtermSends) {
  const std::vector<InputEvent> events = Decoded({GetParam().bytes});
  ASSERT_EQ(events.size(), 1u);
  const std::vector<Written> lines = RoundTrip(events);
  EXPECT_EQ(lines[0].code, 'i');
  EXPECT_EQ(lines[0].data, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TypedInput,
    ::testing::Values(Typed{"Digit", "1", "1"}, Typed{"Capital", "A", "A"},
                      Typed{"Esc", "\x1b", "\x1b"}, Typed{"Enter", "\r", "\r"},
                      Typed{"CtrlA", "\x01", "\x01"}, Typed{"AltX", "\x1bx", "\x1bx"},
                      Typed{"Umlaut", "\xc3\xa4", "\xc3\xa4"}, Typed{"Up", "\x1b[A", "\x1b[A"},
                      Typed{"UpFromTheKeypadMode", "\x1bOA", "\x1b[A"},
                      Typed{"CtrlLeft", "\x1b[1;5D", "\x1b[1;5D"}, Typed{"F1", "\x1bOP", "\x1bOP"},
                      Typed{"ShiftF5", "\x1b[15;2~", "\x1b[15;2~"},
                      Typed{"LinuxConsoleF2", "\x1b[[B", "\x1bOQ"},
                      Typed{"Delete", "\x1b[3~", "\x1b[3~"},
                      Typed{"MousePress", "\x1b[<0;10;5M", "\x1b[<0;10;5M"},
                      Typed{"MouseX10Press", "\x1b[M !%", "\x1b[<0;1;5M"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputText, AMouseDragAndReleaseReadBackWithTheButtonsHeld) {
  const std::vector<InputEvent> events =
      Decoded({"\x1b[<2;10;5M", "\x1b[<34;11;5M", "\x1b[<0;11;5M", "\x1b[<2;12;6m", "\x1b[<0;12;6m",
               "\x1b[<65;1;1M"});
  ASSERT_EQ(events.size(), 6u);
  for (const Written& line : RoundTrip(events)) EXPECT_EQ(line.code, 'i') << line.data;
}

// Events that xterm's bytes cannot carry are kept as their fields: a terminal's reply (which
// reaches a program only where it asks for replies), a key let go (which no terminal reports).
TEST(InputText, WhatTheBytesCannotCarryIsKeptAsItsFields) {
  std::vector<InputEvent> events = Decoded({"\x1b[?62;4;22c", "\x1b[?1;2;0S", "\x1b[Z"}, true);
  ASSERT_EQ(events.size(), 3u);
  InputEvent released = Decoded({"q"})[0];
  released.key.down = false;
  events.push_back(released);
  const std::vector<Written> lines = RoundTrip(events);
  EXPECT_EQ(lines[0].code, 'e');
  EXPECT_EQ(lines[0].data, "reply count=3 p0=62 p1=4 p2=22");
  EXPECT_EQ(lines[1].code, 'e');
  EXPECT_EQ(lines[2].code, 'i');  // Shift+Tab: xterm's back tab
  EXPECT_EQ(lines[2].data, "\x1b[Z");
  EXPECT_EQ(lines[3].code, 'e');
  EXPECT_EQ(lines[3].data, "key character=113 scan=16 virtual-key=81 up=1 unicode=113");
}

// What any bytes make reads back the same, whole and in the pieces a terminal sent.
TEST(InputText, EveryEventOfRandomBytesReadsBackTheSame) {
  static constexpr char kAlphabet[] = "\x1b[O;<~123456789ABCDPQRSZHFmMu\x7f\x01\r\xc3\xa4 \x9b";
  std::mt19937 random(7);
  size_t events = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> pieces;
    for (int piece = 0; piece < 20; ++piece) {
      std::string bytes;
      for (int i = 1 + static_cast<int>(random() % 8); i > 0; --i) {
        bytes += kAlphabet[random() % (sizeof kAlphabet - 1)];
      }
      pieces.push_back(bytes);
    }
    const std::vector<InputEvent> decoded = Decoded(pieces, round % 2 == 0);
    events += decoded.size();
    RoundTrip(decoded);
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(events, 2000u);
}

TEST(InputText, LinesThatHoldNoOneEventAreRefused) {
  const Written lines[] = {{'i', "12"},           {'i', ""},         {'i', "\x1b[<0;10"},
                           {'i', "\xc3"},         {'e', "key up=2"}, {'e', "key colour=1"},
                           {'e', "mouse x=-1"},   {'e', "sound"},    {'x', "1"},
                           {'e', "key up=1 up=1"}};
  for (const Written& line : lines) {
    InputText player;
    InputEvent event;
    EXPECT_FALSE(player.Read(line.code, line.data, event)) << line.code << " " << line.data;
  }
}

}  // namespace
}  // namespace karn::testing

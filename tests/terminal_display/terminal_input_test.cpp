// The terminal's answers taken out of its input whole, however the reads cut them, with the
// keys left for the key decoder; and what the answers say about the terminal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/terminal/key_decoder.h"
#include "device/terminal_display/terminal_abilities.h"
#include "device/terminal_display/terminal_input.h"

namespace karn::testing {
namespace {

using namespace device;

struct SplitCase {
  const char* name;
  std::vector<std::string> reads;
  std::string keys;
  std::vector<ReplyKind> replies;
};

TEST(TerminalInput, TakesRepliesWholeAndLeavesTheKeys) {
  const SplitCase cases[] = {
      {"plain keys and a key sequence", {"ab\x1b[A"}, "ab\x1b[A", {}},
      {"device attributes between keys", {"x\x1b[?62;4;22cy"}, "xy", {ReplyKind::DeviceAttributes}},
      {"a reply cut in three reads", {"\x1b[?6", "2;4", "c"}, "", {ReplyKind::DeviceAttributes}},
      {"kitty's answer with its ST cut",
       {"\x1b_Gi=31;OK\x1b", "\\q"},
       "q",
       {ReplyKind::KittyGraphics}},
      {"an unknown DCS and OSC are consumed", {"\x1bP1$r0m\x1b\\\x1b]11;rgb:0/0/0\a!"}, "!", {}},
      {"pointer, cell size, registers, mode report",
       {"\x1b[<35;10;20M\x1b[6;20;10t\x1b[?1;0;256S\x1b[?1016;2$y"},
       "",
       {ReplyKind::Pointer, ReplyKind::WindowReport, ReplyKind::GraphicsAttribute,
        ReplyKind::ModeReport}},
      {"Alt+x stays a key", {"\x1bx"}, "\x1bx", {}},
      {"the name of the terminal", {"\x1bP>|xterm(379)\x1b\\"}, "", {ReplyKind::Version}},
  };
  for (const SplitCase& c : cases) {
    TerminalInput input;
    std::string keys;
    for (const std::string& read : c.reads) {
      input.Feed(reinterpret_cast<const uint8_t*>(read.data()), read.size(), 100, keys);
    }
    EXPECT_EQ(keys, c.keys) << c.name;
    std::vector<ReplyKind> kinds;
    TerminalReply reply;
    while (input.NextReply(reply)) kinds.push_back(reply.kind);
    EXPECT_EQ(kinds, c.replies) << c.name;
  }
}

TEST(TerminalInput, AnOpenSequenceGoesToTheKeysWhenItsTimeIsUp) {
  TerminalInput input;
  std::string keys;
  constexpr uint64_t kUp = 1000 + device::KeyDecoder::kEscapeTimeoutMs;
  input.Feed(reinterpret_cast<const uint8_t*>("\x1b"), 1, 1000, keys);
  EXPECT_EQ(keys, "");
  EXPECT_EQ(input.MillisecondsUntilExpiry(1010), static_cast<int32_t>(kUp - 1010));
  input.Expire(kUp - 1, keys);
  EXPECT_EQ(keys, "");
  input.Expire(kUp, keys);
  EXPECT_EQ(keys, "\x1b");
  EXPECT_EQ(input.MillisecondsUntilExpiry(kUp), -1);
}

TerminalAbilities AbilitiesFrom(const std::string& answers) {
  TerminalInput input;
  std::string keys;
  input.Feed(reinterpret_cast<const uint8_t*>(answers.data()), answers.size(), 0, keys);
  TerminalAbilities abilities;
  TerminalReply reply;
  while (input.NextReply(reply)) NoteReply(reply, abilities);
  return abilities;
}

TEST(TerminalAbilities, ChoosesKittyThenSixelThenItermThenHalfBlocks) {
  const struct {
    const char* name;
    std::string answers;
    ImageProtocol protocol;
  } cases[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b_Gi=32;OK\x1b\\\x1b[?62;c", ImageProtocol::Kitty},
      {"kitty that refused, with sixel", "\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?62;4c",
       ImageProtocol::Sixel},
      {"xterm -ti vt340", "\x1b[?1;0;16S\x1b[?63;1;2;4;6;9;15;22c", ImageProtocol::Sixel},
      {"iTerm2 by its name", "\x1bP>|iTerm2 3.5\x1b\\\x1b[?62;22c", ImageProtocol::Iterm},
      {"tmux", "\x1b[?1;2c", ImageProtocol::HalfBlocks},
  };
  for (const auto& c : cases) {
    const TerminalAbilities abilities = AbilitiesFrom(c.answers);
    EXPECT_TRUE(abilities.answered) << c.name;
    EXPECT_EQ(ChooseProtocol(abilities, nullptr), c.protocol) << c.name;
  }
  EXPECT_EQ(ChooseProtocol(AbilitiesFrom("\x1b[?1;2c"), "sixel"), ImageProtocol::Sixel);
}

TEST(TerminalAbilities, ReadsRegistersCellSizePixelPointerAndSharedMemory) {
  const TerminalAbilities abilities = AbilitiesFrom(
      "\x1b_Gi=31;OK\x1b\\\x1b_Gi=32;OK\x1b\\\x1b[?1;0;1024S\x1b[?2;0;1000;800S"
      "\x1b[?1016;2$y\x1b[6;17;9t\x1b[?62;c");
  EXPECT_TRUE(abilities.kittySharedMemory);
  EXPECT_EQ(abilities.colourRegisters, 1024u);
  EXPECT_EQ(abilities.sixelMaxWidth, 1000u);
  EXPECT_EQ(abilities.sixelMaxHeight, 800u);
  EXPECT_TRUE(abilities.pixelPointer);
  EXPECT_EQ(abilities.cellWidth, 9u);
  EXPECT_EQ(abilities.cellHeight, 17u);
  EXPECT_FALSE(AbilitiesFrom("\x1b[?1016;0$y\x1b[?62;c").pixelPointer);
}

}  // namespace
}  // namespace karn::testing

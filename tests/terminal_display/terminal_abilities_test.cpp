// What a terminal's answers say it can show, the protocol chosen from them, and the settings
// the environment gives the terminal display.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "device/terminal/key_decoder.h"
#include "device/terminal_display/image_protocol.h"
#include "device/terminal_display/terminal_abilities.h"
#include "device/terminal_display/terminal_display_settings.h"

namespace karn::testing {
namespace {

using namespace device;

TerminalAbilities AbilitiesFrom(const std::string& answers, bool utf8 = true) {
  KeyDecoder decoder;
  decoder.KeepReplies(true);
  decoder.Feed(reinterpret_cast<const uint8_t*>(answers.data()), answers.size(), 0);
  TerminalAbilities abilities;
  abilities.utf8 = utf8;
  InputEvent event;
  while (decoder.Next(event, 0)) {
    if (event.kind == InputKind::Reply) NoteReply(event.reply, abilities);
  }
  return abilities;
}

TEST(TerminalAbilities, ChoosesKittyThenSixelThenItermThenHalfBlocksThenCellBlocks) {
  const struct {
    const char* name;
    std::string answers;
    bool utf8;
    const ImageProtocol* protocol;
  } cases[] = {
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b_Gi=32;OK\x1b\\\x1b[?62;c", true, &kKittyProtocol},
      {"kitty that refused, with sixel", "\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?62;4c", true,
       &kSixelProtocol},
      {"xterm -ti vt340", "\x1b[?1;0;16S\x1b[?63;1;2;4;6;9;15;22c", true, &kSixelProtocol},
      {"iTerm2 by its name", "\x1bP>|iTerm2 3.5\x1b\\\x1b[?62;22c", true, &kItermProtocol},
      {"tmux", "\x1b[?1;2c", true, &kHalfBlockProtocol},
      {"a terminal that is not UTF-8", "\x1b[?1;2c", false, &kCellBlockProtocol},
      {"sixel in a terminal that is not UTF-8", "\x1b[?62;4c", false, &kSixelProtocol},
  };
  for (const auto& c : cases) {
    const TerminalAbilities abilities = AbilitiesFrom(c.answers, c.utf8);
    EXPECT_TRUE(abilities.answered) << c.name;
    EXPECT_EQ(&ChooseImageProtocol(abilities, ""), c.protocol) << c.name;
  }
  EXPECT_EQ(&ChooseImageProtocol(AbilitiesFrom("\x1b[?1;2c"), "sixel"), &kSixelProtocol);
  EXPECT_EQ(&ChooseImageProtocol(AbilitiesFrom("\x1b[?1;2c"), "cells"), &kCellBlockProtocol);
  EXPECT_EQ(&ChooseImageProtocol(AbilitiesFrom("\x1b[?1;2c"), "nonsense"), &kHalfBlockProtocol);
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

// A cell size no terminal has is not believed: the page is placed as if none was said.
TEST(TerminalAbilities, AnUnbelievableCellSizeIsNotKept) {
  for (const std::string reply :
       {"\x1b[6;4294967295;4294967295t", "\x1b[6;0;9t", "\x1b[6;17;513t"}) {
    const TerminalAbilities abilities = AbilitiesFrom(reply + "\x1b[?62;c");
    EXPECT_EQ(abilities.cellWidth, 0u) << ::testing::PrintToString(reply);
    EXPECT_EQ(abilities.cellHeight, 0u) << ::testing::PrintToString(reply);
  }
}

// Sets the environment for one case and puts it back.
class Environment {
 public:
  using Variables = std::vector<std::pair<const char*, const char*>>;
  explicit Environment(const Variables& variables) {
    for (const auto& [name, value] : variables) {
      const char* old = getenv(name);
      saved_.push_back({name, old != nullptr ? std::string(old) : std::string(), old != nullptr});
      if (value != nullptr) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    }
  }
  ~Environment() {
    for (const Saved& s : saved_) {
      if (s.set) {
        setenv(s.name, s.value.c_str(), 1);
      } else {
        unsetenv(s.name);
      }
    }
  }

 private:
  struct Saved {
    const char* name;
    std::string value;
    bool set;
  };
  std::vector<Saved> saved_;
};

TEST(TerminalDisplaySettings, TheWaitIsBoundedBothWaysAndANonNumberIsSaid) {
  const struct {
    const char* value;
    uint32_t waitMs;
    bool complaint;
  } cases[] = {
      {nullptr, 1000, false},       {"20000", 20000, false},
      {"300", 1000, false},         {"4294967296", 60000, false},
      {"2147483648", 60000, false}, {"99999999999999999999999", 60000, false},
      {"12abc", 1000, true},        {"-5", 1000, true},
      {"\x1b[31m", 1000, true},
  };
  for (const auto& c : cases) {
    Environment environment(Environment::Variables{{"KARN_TERMINAL_WAIT_MS", c.value}});
    const TerminalDisplaySettings settings = TerminalDisplaySettingsFromEnvironment();
    const std::string shown = c.value != nullptr ? c.value : "(unset)";
    EXPECT_EQ(settings.answerWaitMs, c.waitMs) << shown;
    EXPECT_EQ(!settings.complaint.empty(), c.complaint) << shown;
    EXPECT_EQ(settings.complaint.find('\x1b'), std::string::npos) << settings.complaint;
  }
}

TEST(TerminalDisplaySettings, TheLocaleSaysWhetherTheTerminalIsUtf8) {
  const struct {
    const char* all;
    const char* ctype;
    const char* lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, "en_GB.UTF-8", true},
      {nullptr, nullptr, "C.utf8", true},
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, nullptr, false},
      {"C", nullptr, "en_GB.UTF-8", false},
      {nullptr, "de_DE.UTF-8", "C", true},
      {nullptr, nullptr, "de_DE.ISO-8859-1", false},
  };
  for (const auto& c : cases) {
    Environment environment(
        Environment::Variables{{"LC_ALL", c.all}, {"LC_CTYPE", c.ctype}, {"LANG", c.lang}});
    EXPECT_EQ(TerminalDisplaySettingsFromEnvironment().utf8, c.utf8)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace karn::testing

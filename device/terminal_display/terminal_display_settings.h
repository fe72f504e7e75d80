#pragma once
// What the terminal display takes from outside the terminal: the environment of the program,
// read once by the host display, given directly by tests.

#include <cstdint>
#include <string>

namespace device {

struct TerminalDisplaySettings {
  // The longest wait for the terminal's answers to the questions (KARN_TERMINAL_WAIT_MS).
  static constexpr uint32_t kAnswerWaitMs = 1000;
  static constexpr uint32_t kLongestAnswerWaitMs = 60'000;
  uint32_t answerWaitMs = kAnswerWaitMs;
  // The protocol asked for (KARN_TERMINAL_IMAGES: kitty, sixel, iterm, blocks, cells); empty
  // for the terminal's best.
  std::string protocol;
  // The terminal says it is iTerm2 (LC_TERMINAL, TERM_PROGRAM), which it does not answer.
  bool saysIterm = false;
  // The locale's character set is UTF-8 (LC_ALL, else LC_CTYPE, else LANG).
  bool utf8 = true;
  // What was wrong with a setting, in a sentence for the error stream; empty when nothing.
  std::string complaint;
};

TerminalDisplaySettings TerminalDisplaySettingsFromEnvironment();

}  // namespace device

/*
 * Gathers the terminal display's settings from environment variables, afresh at each call. A
 * malformed wait is not fatal: the default stands in and a complaint is left for the caller, while
 * the protocol name passes on unchecked.
 */
#include "device/terminal_display/terminal_display_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "device/charset/visible_text.h"

namespace device {
namespace {

// Unset and empty look the same to callers. The view points into the environment, so a value to be
// kept must be copied.
std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

// The first of LC_ALL, LC_CTYPE and LANG that is set names the character set.
bool LocaleIsUtf8() {
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    locale = Variable(name);
    if (!locale.empty()) break;
  }
  std::string folded;
  for (char c : locale) {
    // Folding lets "en_US.UTF-8" and "en_US.utf8" both match.
    if (c != '-') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded.find("utf8") != std::string::npos;
}

// KARN_TERMINAL_WAIT_MS: a whole number of milliseconds, taken within its bounds.
uint32_t AnswerWait(std::string& complaint) {
  using Settings = TerminalDisplaySettings;
  const std::string_view text = Variable("KARN_TERMINAL_WAIT_MS");
  if (text.empty()) return Settings::kAnswerWaitMs;
  uint64_t asked = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), asked);
  // Trailing characters are refused too, as in "1500ms".
  if (error == std::errc::invalid_argument || end != text.data() + text.size()) {
    complaint = "KARN_TERMINAL_WAIT_MS=" + VisibleText(text) +
                " is not a number of milliseconds: the wait is " +
                std::to_string(Settings::kAnswerWaitMs) + " ms.";
    return Settings::kAnswerWaitMs;
  }
  // On overflow from_chars leaves `asked` at 0, which would clamp to the shortest wait instead of
  // the longest.
  if (error == std::errc::result_out_of_range) asked = UINT64_MAX;
  // The default is also the lower bound: 200 gives 1000, 90000 gives 60000.
  return static_cast<uint32_t>(
      std::clamp<uint64_t>(asked, Settings::kAnswerWaitMs, Settings::kLongestAnswerWaitMs));
}

}  // namespace

TerminalDisplaySettings TerminalDisplaySettingsFromEnvironment() {
  TerminalDisplaySettings settings;
  settings.answerWaitMs = AnswerWait(settings.complaint);
  settings.protocol = std::string(Variable("KARN_TERMINAL_IMAGES"));
  settings.saysIterm =
      Variable("LC_TERMINAL") == "iTerm2" || Variable("TERM_PROGRAM") == "iTerm.app";
  settings.utf8 = LocaleIsUtf8();
  return settings;
}

}  // namespace device

// What scribble says on its error stream of text that came from outside it (its settings,
// SDL's errors) shows the text's control characters instead of obeying them: a value crafted
// to change the terminal's title or colours changes nothing after the program ended.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "tests/support/processes.h"
#include "tests/support/x_server.h"

namespace karn::testing {
namespace {

const std::string kProgram = SCRIBBLE_PROGRAM;
constexpr char kHostile[] = "\x1b]2;owned\a\x1b[31m\x1b[?1049h";
constexpr char kShown[] = "^[]2;owned^G^[[31m^[[?1049h";

bool HasControls(const std::string& text) {
  for (unsigned char c : text) {
    if (c != '\n' && (c < 0x20 || c == 0x7F)) return true;
  }
  return false;
}

TEST(ScribbleSaysOutsideText, WithItsControlCharactersShown) {
  XServer server(640, 480, false);
  ASSERT_TRUE(server.Ready());
  const std::vector<std::vector<std::string>> settings = {
      {std::string("SDL_VIDEODRIVER=x11") + kHostile},
      {std::string("KARN_DISPLAY=x11") + kHostile},
  };
  for (const std::vector<std::string>& environment : settings) {
    XProgram program(&server, {kProgram}, environment);
    EXPECT_TRUE(WaitUntil([&] { return program.Errors().find("owned") != std::string::npos; }, 30));
    program.Signal(SIGTERM);
    ASSERT_TRUE(program.WaitForExit(30)) << environment[0];
    const std::string said = program.Errors();
    EXPECT_NE(said.find(kShown), std::string::npos) << said;
    EXPECT_FALSE(HasControls(said)) << ::testing::PrintToString(said);
  }
}

}  // namespace
}  // namespace karn::testing

// The window program under a real X server (Xvfb), driven by xdotool, with and without a
// window manager: the window covers the screen, pointer and keys arrive in mode pixels and
// as the system's key messages, a close request is refused, SIGTERM ends through WM_QUIT,
// a message box waits until dismissed, and without a screen the program says so.

#include <gtest/gtest.h>
#include <signal.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/processes.h"
#include "tests/support/x_server.h"

namespace karn::testing {
namespace {

const std::string kProgram = WINDOW_PROGRAM;

// The lines of the program's output from the first one that starts with `from`.
std::vector<std::string> LinesFrom(const std::string& output, const std::string& from) {
  std::vector<std::string> lines;
  std::stringstream in(output);
  std::string line;
  bool started = false;
  while (std::getline(in, line)) {
    started = started || line.rfind(from, 0) == 0;
    if (started && line.rfind("WM_MOUSEMOVE", 0) != 0) lines.push_back(line);
  }
  return lines;
}

struct Screen {
  int width;
  int height;
  bool windowManager;
};

// 640x480WithOpenbox: the screen in the test's name and in its failure messages.
std::string ScreenName(const Screen& screen) {
  return std::to_string(screen.width) + "x" + std::to_string(screen.height) +
         (screen.windowManager ? "WithOpenbox" : "Bare");
}

void PrintTo(const Screen& screen, std::ostream* os) {
  *os << ScreenName(screen);
}

class WindowProgramOnScreen : public ::testing::TestWithParam<Screen> {};

TEST_P(WindowProgramOnScreen, TheWindowCoversTheScreenAndShowsTheModeScaled) {
  const Screen screen = GetParam();
  XServer server(screen.width, screen.height, screen.windowManager);
  ASSERT_TRUE(server.Ready());
  XProgram program(&server, {kProgram, "640", "480", "8"});
  ASSERT_TRUE(program.WaitForLine("mode 640 x 480 x 8, screen 640 x 480", 20))
      << program.Output() << program.Errors();
  EXPECT_TRUE(program.Output().find("screen " + std::to_string(screen.width) + " x " +
                                    std::to_string(screen.height)) == 0);
  const std::string covering =
      std::to_string(screen.width) + "x" + std::to_string(screen.height) + "+0+0";
  EXPECT_TRUE(
      WaitUntil([&] { return server.WindowGeometries(kProgram) == std::vector{covering}; }, 10))
      << server.WindowGeometries(kProgram).size();
  const int scale = screen.width / 640;
  // SetCursorPos(320, 240) put the host's pointer on the middle of that mode pixel.
  const std::string middle = "x:" + std::to_string(scale * 320 + scale / 2) +
                             " y:" + std::to_string(scale * 240 + scale / 2) + " ";
  EXPECT_TRUE(WaitUntil([&] { return server.XDoTool("getmouselocation").find(middle) == 0; }, 10))
      << server.XDoTool("getmouselocation");
  // The white frame's corner and the band of colours, the 16 standard ones on the left.
  EXPECT_TRUE(WaitUntil([&] { return server.PixelColour(0, 0) == "srgb(252,252,252)"; }, 10))
      << server.PixelColour(0, 0);
  EXPECT_EQ(server.PixelColour(scale * 5, scale * 470), "srgb(0,168,0)");  // index 2, green
  // A move and a click arrive in mode pixels, and the click's square is on the screen.
  server.XDoTool("mousemove " + std::to_string(scale * 100) + " " + std::to_string(scale * 50));
  ASSERT_TRUE(program.WaitForLine("WM_MOUSEMOVE 0x0 0x320064", 10)) << program.Output();
  server.XDoTool("click 1");
  ASSERT_TRUE(program.WaitForLine("WM_LBUTTONUP 0x0 0x320064", 10)) << program.Output();
  EXPECT_TRUE(program.Output().find("WM_LBUTTONDOWN 0x1 0x320064\n") != std::string::npos);
  EXPECT_TRUE(WaitUntil(
      [&] { return server.PixelColour(scale * 100 + 1, scale * 50 + 1) == "srgb(252,84,84)"; }, 10))
      << server.PixelColour(scale * 100 + 1, scale * 50 + 1);
  program.Signal(SIGTERM);
  ASSERT_TRUE(program.WaitForExit(10));
  EXPECT_EQ(program.ExitCode(), 255);
  EXPECT_TRUE(program.Output().find("WM_QUIT 0xFF 0x0\n") != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowProgramOnScreen,
                         ::testing::Values(Screen{640, 480, false}, Screen{1280, 960, false},
                                           Screen{1280, 960, true}),
                         [](const auto& info) { return ScreenName(info.param); });

TEST(WindowProgram, KeysArriveAsTheSystemsKeyAndCharacterMessages) {
  XServer server(640, 480, false);
  ASSERT_TRUE(server.Ready());
  XProgram program(&server, {kProgram});
  ASSERT_TRUE(program.WaitForText("mode 640 x 480", 20)) << program.Errors();
  server.XDoTool("key Escape a shift+a ctrl+c Return Tab F10 alt+Tab Prior Shift_L");
  ASSERT_TRUE(program.WaitForLine("WM_KEYUP 0x10 0xC02A0001", 10)) << program.Output();
  // xdotool lets go of a combination's keys in the order it pressed them.
  const std::vector<std::string> expected = {
      "WM_KEYDOWN 0x1B 0x10001",       "WM_CHAR 0x1B 0x10001",
      "WM_KEYUP 0x1B 0xC0010001",      "WM_KEYDOWN 0x41 0x1E0001",
      "WM_CHAR 0x61 0x1E0001",         "WM_KEYUP 0x41 0xC01E0001",
      "WM_KEYDOWN 0x10 0x2A0001",      "WM_KEYDOWN 0x41 0x1E0001",
      "WM_CHAR 0x41 0x1E0001",         "WM_KEYUP 0x10 0xC02A0001",
      "WM_KEYUP 0x41 0xC01E0001",      "WM_KEYDOWN 0x11 0x1D0001",
      "WM_KEYDOWN 0x43 0x2E0001",      "WM_CHAR 0x3 0x2E0001",
      "WM_KEYUP 0x11 0xC01D0001",      "WM_KEYUP 0x43 0xC02E0001",
      "WM_KEYDOWN 0xD 0x1C0001",       "WM_CHAR 0xD 0x1C0001",
      "WM_KEYUP 0xD 0xC01C0001",       "WM_KEYDOWN 0x9 0xF0001",
      "WM_CHAR 0x9 0xF0001",           "WM_KEYUP 0x9 0xC00F0001",
      "WM_SYSKEYDOWN 0x79 0x440001",   "WM_SYSKEYUP 0x79 0xC0440001",
      "WM_SYSKEYDOWN 0x12 0x20380001", "WM_SYSKEYDOWN 0x9 0x200F0001",
      "WM_SYSCHAR 0x9 0x200F0001",     "WM_SYSKEYUP 0x12 0xC0380001",
      "WM_KEYUP 0x9 0xC00F0001",       "WM_KEYDOWN 0x21 0x1490001",
      "WM_KEYUP 0x21 0xC1490001",      "WM_KEYDOWN 0x10 0x2A0001",
      "WM_KEYUP 0x10 0xC02A0001",
  };
  EXPECT_EQ(LinesFrom(program.Output(), "WM_KEYDOWN 0x1B"), expected) << program.Output();
}

// The character messages of keys pressed on the user's layout (setxkbmap on the test's own
// server, with the program running, so that the server keeps the layout), in the program's
// code page (437): keys US keyboards lack, AltGr, dead keys, Compose, the control codes.
TEST(WindowProgram, KeysTypeTheUsersLayoutInTheProgramsCodePage) {
  XServer server(640, 480, false);
  ASSERT_TRUE(server.Ready());
  XProgram program(&server, {kProgram});
  ASSERT_TRUE(program.WaitForText("mode 640 x 480", 20)) << program.Errors();
  struct Row {
    const char* layout;  // setxkbmap's arguments
    const char* keys;    // xdotool's, by key code where the layout decides what the key is
    std::vector<int> characters;
  };
  const Row rows[] = {
      {"de", "key 94 key shift+94", {'<', '>'}},                         // the 102nd key
      {"gb", "key 94 key 51", {'\\', '#'}},                              // UK \ and #
      {"-layout br -variant abnt2", "key 97 key shift+97", {'/', '?'}},  // Brazilian /
      {"jp", "key 132 key 97", {'\\', '\\'}},                            // yen and ro
      {"de", "keydown 108 key 24 keyup 108", {'@'}},                     // AltGr+Q
      {"de", "keydown 108 key 26 keyup 108", {'?'}},                     // AltGr+E: euro
      {"de", "keydown 108 key 16 keyup 108", {'{'}},                     // AltGr+7
      {"de", "key 49 key 38 key 48", {0x83, 0x84}},                      // ^ a, then ae
      {"-option compose:ralt us", "key 108 key 48 key 26", {0x82}},      // Compose ' e
      {"-option us", "key ctrl+shift+6 key ctrl+shift+minus key ctrl+shift+2", {0x1E, 0x1F, 0}},
      {"fr", "key 24 key ctrl+24", {'a', 1}},  // AZERTY a, Ctrl+A
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.layout) + ": " + row.keys);
    server.Shell(std::string("setxkbmap ") + row.layout);
    const size_t start = program.Output().size();
    // F12 (no character) marks the end of the row's keys.
    server.XDoTool(std::string(row.keys) + " key F12");
    ASSERT_TRUE(WaitUntil(
        [&] { return program.Output().find("WM_KEYDOWN 0x7B", start) != std::string::npos; }, 10))
        << program.Output().substr(start);
    std::vector<int> typed;
    for (const std::string& line : LinesFrom(program.Output().substr(start), "")) {
      if (line.rfind("WM_CHAR ", 0) == 0) typed.push_back(std::stoi(line.substr(8), nullptr, 16));
    }
    EXPECT_EQ(typed, row.characters) << program.Output().substr(start);
  }
}

TEST(WindowProgram, AProgramThatStoppedReadingItsMessagesEndsOnASecondQuitSignal) {
  XServer server(640, 480, false);
  ASSERT_TRUE(server.Ready());
  XProgram program(&server, {kProgram});
  ASSERT_TRUE(program.WaitForText("mode 640 x 480", 20)) << program.Errors();
  server.XDoTool("key s");
  ASSERT_TRUE(program.WaitForLine("stalled", 10)) << program.Output();
  program.Signal(SIGINT);
  EXPECT_FALSE(program.WaitForExit(0.3));  // the first one is a WM_QUIT nobody reads
  program.Signal(SIGHUP);
  ASSERT_TRUE(program.WaitForExit(10));
  EXPECT_EQ(program.ExitCode(), 255);
  EXPECT_TRUE(WaitUntil([&] { return server.WindowGeometries(kProgram).empty(); }, 10));
}

TEST(WindowProgram, AWindowManagersCloseRequestIsRefused) {
  XServer server(640, 480, true);
  ASSERT_TRUE(server.Ready());
  XProgram program(&server, {kProgram});
  ASSERT_TRUE(program.WaitForText("mode 640 x 480", 20)) << program.Errors();
  ASSERT_TRUE(WaitUntil(
      [&] { return server.XDoTool("getactivewindow getwindowname") == kProgram + "\n"; }, 10));
  server.XDoTool("key alt+F4");  // openbox closes the active window: WM_DELETE_WINDOW
  ASSERT_TRUE(program.WaitForLine("WM_CLOSE 0x0 0x0", 10)) << program.Output();
  server.XDoTool("key b");
  ASSERT_TRUE(program.WaitForLine("WM_CHAR 0x62 0x300001", 10)) << program.Output();
  EXPECT_EQ(server.WindowGeometries(kProgram), std::vector<std::string>{"640x480+0+0"});
}

TEST(WindowProgram, AMessageBoxWaitsUntilItIsDismissed) {
  XServer server(640, 480, false);
  ASSERT_TRUE(server.Ready());
  XProgram program(&server, {kProgram, "--message-box"});
  ASSERT_TRUE(program.WaitForText("mode 640 x 480", 20)) << program.Errors();
  // Without a window manager a key goes to the window under the pointer: once it is mapped.
  ASSERT_TRUE(WaitUntil([&] { return !server.WindowGeometries(kProgram).empty(); }, 10));
  server.XDoTool("key m");
  std::string box;
  ASSERT_TRUE(WaitUntil(
      [&] {
        box = server.Shell("xwininfo -root -tree | grep '\"Question\"' | awk '{print $1}'");
        return !box.empty();
      },
      10))
      << program.Output() << program.Errors() << server.Shell("xwininfo -root -tree");
  EXPECT_EQ(program.Errors(), "Question: The window program asks.\n");
  EXPECT_FALSE(program.WaitForText("message box dismissed", 0.5));
  server.XDoTool("windowfocus --sync " + box.substr(0, box.find('\n')) + " key Return");
  EXPECT_TRUE(program.WaitForLine("message box dismissed", 10)) << program.Output();
}

TEST(WindowProgram, AFaultsRunErrorLeavesTheScreenForItsMessageBox) {
  XServer server(640, 480, true);
  ASSERT_TRUE(server.Ready());
  XProgram program(&server, {kProgram, "--fault"});
  ASSERT_TRUE(program.WaitForText("mode 640 x 480", 20)) << program.Errors();
  server.XDoTool("key f");
  std::string box;
  ASSERT_TRUE(WaitUntil(
      [&] {
        box = server.Shell("xwininfo -root -tree | grep '\"Error!\"' | awk '{print $1}'");
        return !box.empty();
      },
      10))
      << program.Errors();
  EXPECT_TRUE(server.WindowGeometries(kProgram).empty());  // the full-screen window is gone
  EXPECT_FALSE(program.WaitForExit(0.5));
  server.XDoTool("windowfocus --sync " + box.substr(0, box.find('\n')) + " key Return");
  ASSERT_TRUE(program.WaitForExit(10));
  EXPECT_EQ(program.ExitCode(), 4);
  EXPECT_EQ(program.Errors().rfind("Error!: RunError #200 at ", 0), 0u) << program.Errors();
}

TEST(WindowProgram, WithoutAScreenItSaysSo) {
  XProgram program(nullptr, {kProgram}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
  ASSERT_TRUE(program.WaitForExit(20));
  EXPECT_EQ(program.ExitCode(), 2);
  // What was tried: the terminal (the program has none here), then X11 and Wayland.
  EXPECT_EQ(program.Errors(),
            "No terminal to show the page in: there is no controlling terminal.\n"
            "No screen to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set.\n");
  EXPECT_TRUE(program.WaitForLine("no window", 1)) << program.Output();
}

}  // namespace
}  // namespace karn::testing

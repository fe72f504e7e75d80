// The Windows-flavour console program end to end: a real terminal (tmux, 80 x 25), keys
// typed in one burst, Ctrl+C as the terminal's signal.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string RunShell(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WaitUntil(const std::function<bool()>& done, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// A tmux server of its own with one window running the program; when it ends, its exit code
// and the terminal's settings are kept in files and the window stays.
class EchoWindow {
 public:
  EchoWindow() {
    socket_ = "karn-wincon-" + std::to_string(getpid());
    dir_ = std::filesystem::temp_directory_path() / socket_;
    std::filesystem::create_directories(dir_);
    // The shell catches Ctrl+C itself (a handler, which the program does not inherit), so
    // that it lives on to record how the program ended.
    std::string script = "trap : INT QUIT; " + std::string(ECHO_PROGRAM) + "; echo \\$? > " +
                         (dir_ / "exit").string() + "; stty -a > " + (dir_ / "stty.part").string() +
                         "; mv " + (dir_ / "stty.part").string() + " " + (dir_ / "stty").string() +
                         "; exec sleep 600";
    Tmux("new-session -d -x 80 -y 25 -s main \"sh -c '" + script + "'\"");
  }
  ~EchoWindow() {
    Tmux("kill-server");
    std::filesystem::remove_all(dir_);
  }

  std::string Tmux(const std::string& arguments) {
    return RunShell("tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>&1");
  }
  std::vector<std::string> Screen() {
    std::vector<std::string> lines;
    std::stringstream text(Tmux("capture-pane -p -t main"));
    std::string line;
    while (std::getline(text, line)) lines.push_back(line);
    return lines;
  }
  // Whether a line of the screen is `line` (tmux drops trailing blanks; so does this).
  bool Shows(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    for (const std::string& l : Screen()) {
      if (l == line) return true;
    }
    return false;
  }
  std::string ScreenText() {
    std::string text;
    for (const std::string& l : Screen()) text += l + "\n";
    return text;
  }
  void Keys(const std::string& keys) { Tmux("send-keys -t main " + keys); }
  bool Ended() { return std::filesystem::exists(dir_ / "stty"); }
  std::string ExitCode() {
    std::string text = ReadFile(dir_ / "exit");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  std::string TerminalSettings() { return ReadFile(dir_ / "stty"); }

 private:
  std::string socket_;
  std::filesystem::path dir_;
};

bool HasSetting(const std::string& settings, const std::string& word) {
  std::stringstream words(settings);
  std::string w;
  while (words >> w) {
    if (w == word) return true;
  }
  return false;
}

TEST(ConsoleEcho, BurstOfKeysCtrlCAndTheTerminalGivenBack) {
  EchoWindow window;
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> "); }, 30)) << window.ScreenText();
  EXPECT_EQ(window.Screen()[0], "Console echo: type a line; \"bye\" ends.");

  // One burst: the keys are all there before the program has taken the first.
  window.Keys("hello BSpace p Enter");
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("[hellp]"); }, 30)) << window.ScreenText();
  EXPECT_TRUE(window.Shows("> hellp")) << window.ScreenText();

  window.Keys("C-c");
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> ^C"); }, 30)) << window.ScreenText();
  EXPECT_FALSE(window.Ended());

  window.Keys("bye Enter");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 30)) << window.ScreenText();
  EXPECT_TRUE(window.Shows("[bye]")) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "0");
  const std::string settings = window.TerminalSettings();
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "ixon", "iexten"}) {
    EXPECT_TRUE(HasSetting(settings, flag)) << flag << " in\n" << settings;
  }
}

TEST(ConsoleEcho, CtrlBackslashIsCtrlBreakAndIsCaughtToo) {
  EchoWindow window;
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> "); }, 30)) << window.ScreenText();
  // Ctrl+\ is Ctrl+Break: caught the same way.
  window.Keys("C-\\\\");
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> ^C"); }, 30)) << window.ScreenText();
  window.Keys("bye Enter");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 30)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "0");
}

TEST(ConsoleEcho, UncaughtCtrlCEndsTheProcessAsWindowsDoesAndGivesTheTerminalBack) {
  EchoWindow window;
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("> "); }, 30)) << window.ScreenText();
  window.Keys("nobreak Enter");
  ASSERT_TRUE(WaitUntil([&] { return window.Shows("[nobreak]"); }, 30)) << window.ScreenText();
  window.Keys("C-c");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, 30)) << window.ScreenText();
  EXPECT_EQ(window.ExitCode(), "58");  // the low byte of STATUS_CONTROL_C_EXIT
  EXPECT_FALSE(window.Shows("> ^C")) << window.ScreenText();
  const std::string settings = window.TerminalSettings();
  for (const char* flag : {"icanon", "echo", "isig"}) {
    EXPECT_TRUE(HasSetting(settings, flag)) << flag << " in\n" << settings;
  }
}

}  // namespace

#include "tests/support/tmux_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace karn::testing {

bool HasSetting(const std::string& settings, const std::string& word) {
  std::stringstream words(settings);
  std::string w;
  while (words >> w) {
    if (w == word) return true;
  }
  return false;
}

void ExpectCookedMode(const std::string& settings) {
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "ixon", "iexten"}) {
    EXPECT_TRUE(HasSetting(settings, flag)) << flag << " in\n" << settings;
  }
}

TmuxWindow::TmuxWindow(const std::string& program, int columns, int rows) : rows_(rows) {
  static int count = 0;
  socket_ = "karn-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  dir_ = std::filesystem::temp_directory_path() / socket_;
  std::filesystem::create_directories(dir_);
  // A server of the test's own process (not a daemon), so that it ends with the test however
  // the test ends; its panes end with it on the terminal's hang-up.
  const int quiet = open("/dev/null", O_WRONLY);
  server_ = StartProcess({"tmux", "-L", socket_, "-f", "/dev/null", "-D"}, {}, quiet, quiet);
  close(quiet);
  // A command sent before the server listens would start a daemon server of its own.
  const bool listening = WaitUntil(
      [&] {
        int status;
        RunShell("tmux -L " + socket_ + " list-sessions >/dev/null 2>&1", status);
        return status == 0;
      },
      30);
  EXPECT_TRUE(listening) << "tmux server on " << socket_;
  // The shell catches Ctrl+C itself (a handler, which the program does not inherit), so that
  // it lives on to record how the program ended. The sleep that keeps the window ends on the
  // hang-up when the server goes, also when the program's command ignored it.
  std::string script = "trap : INT QUIT; " + program + "; echo \\$? > " + (dir_ / "exit").string() +
                       "; stty -a > " + (dir_ / "stty.part").string() + "; mv " +
                       (dir_ / "stty.part").string() + " " + (dir_ / "stty").string() +
                       "; trap - HUP; exec sleep 600";
  Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
       " -s main \"sh -c '" + script + "'\"");
}

TmuxWindow::~TmuxWindow() {
  // A program or a shell that ignores the hang-up would outlive its terminal: the program,
  // and the pane's process group (its shell, or the sleep that keeps the window).
  const int pane = std::atoi(Tmux("display -p -t main '#{pane_pid}'").c_str());
  if (int pid = ProgramPid(); pid > 0) kill(pid, SIGKILL);
  if (pane > 0) kill(-pane, SIGKILL);
  Tmux("kill-server");
  StopProcess(server_);
  std::filesystem::remove_all(dir_);
}

std::string TmuxWindow::Tmux(const std::string& arguments) {
  return RunShell("tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>&1");
}

std::vector<std::string> TmuxWindow::Screen() {
  std::vector<std::string> lines;
  std::stringstream text(Tmux("capture-pane -p -t main"));
  std::string line;
  while (std::getline(text, line)) lines.push_back(line);
  lines.resize(static_cast<size_t>(rows_));
  return lines;
}

std::string TmuxWindow::ScreenText() {
  std::string text;
  for (const std::string& l : Screen()) text += l + "\n";
  return text;
}

std::string TmuxWindow::Line(int number) {
  return Screen()[static_cast<size_t>(number - 1)];
}

bool TmuxWindow::Shows(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  for (const std::string& l : Screen()) {
    if (l == line) return true;
  }
  return false;
}

void TmuxWindow::Keys(const std::string& keys) {
  Tmux("send-keys -t main " + keys);
}

std::string TmuxWindow::Cursor() {
  return Tmux("display -p -t main '#{cursor_x} #{cursor_y} #{cursor_flag}'");
}

int TmuxWindow::ProgramPid() {
  std::string shell = Tmux("display -p -t main '#{pane_pid}'");
  std::string child = RunShell("ps -o pid= --ppid " + shell);
  return std::atoi(child.c_str());
}

char TmuxWindow::ProcessState() {
  std::string stat = ReadFile("/proc/" + std::to_string(ProgramPid()) + "/stat");
  size_t end = stat.rfind(')');
  return end == std::string::npos || end + 2 >= stat.size() ? '?' : stat[end + 2];
}

void TmuxWindow::Signal(const std::string& name) {
  int pid = ProgramPid();
  ASSERT_GT(pid, 0) << "no program running";
  RunShell("kill -" + name + " " + std::to_string(pid));
}

std::string TmuxWindow::CurrentSettings() {
  std::string tty = Tmux("display -p -t main '#{pane_tty}'");
  while (!tty.empty() && tty.back() == '\n') tty.pop_back();
  return RunShell("stty -a -F " + tty);
}

void TmuxWindow::WriteToTerminal(const std::string& printfFormat) {
  std::string tty = Tmux("display -p -t main '#{pane_tty}'");
  while (!tty.empty() && tty.back() == '\n') tty.pop_back();
  RunShell("printf '" + printfFormat + "' > " + tty);
}

void TmuxWindow::Resize(int columns, int rows) {
  rows_ = rows;
  Tmux("resize-window -t main -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

bool TmuxWindow::Ended() {
  return std::filesystem::exists(dir_ / "stty");
}

std::string TmuxWindow::ExitCode() {
  std::string text = ReadFile(dir_ / "exit");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string TmuxWindow::TerminalSettings() {
  return ReadFile(dir_ / "stty");
}

}  // namespace karn::testing

#include "tests/support/x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string_view>

#include "tests/support/processes.h"

namespace karn::testing {
namespace {

// Runs a command with DISPLAY set, its errors left out.
std::string OnDisplay(const std::string& display, const std::string& command) {
  return RunShell("DISPLAY=" + display + " " + command + " 2>/dev/null");
}

std::vector<std::string> WindowManagerCommand(WindowManager windowManager,
                                              const std::filesystem::path& home) {
  switch (windowManager) {
    case WindowManager::Openbox:
      return {"openbox", "--sm-disable"};
    case WindowManager::I3: {
      const std::filesystem::path config = home / "i3.config";
      std::ofstream(config) << "set $mod Mod1\n"
                               "font pango:monospace 8\n"
                               "bindsym $mod+1 workspace number 1\n"
                               "bindsym $mod+2 workspace number 2\n";
      return {"i3", "-c", config.string()};
    }
    case WindowManager::Fluxbox:
      return {"fluxbox"};
    case WindowManager::IceWM:
      return {"icewm"};
    case WindowManager::None:
      break;
  }
  return {};
}

}  // namespace

std::string WindowManagerName(WindowManager windowManager) {
  switch (windowManager) {
    case WindowManager::Openbox:
      return "openbox";
    case WindowManager::I3:
      return "i3";
    case WindowManager::Fluxbox:
      return "fluxbox";
    case WindowManager::IceWM:
      return "icewm";
    case WindowManager::None:
      break;
  }
  return "Bare";
}

WindowManagerProcess::WindowManagerProcess(const std::string& display,
                                           WindowManager windowManager) {
  static int count = 0;
  home_ = std::filesystem::temp_directory_path() /
          ("karn-wm-" + std::to_string(getpid()) + "-" + std::to_string(++count));
  std::filesystem::create_directories(home_);
  const std::vector<std::string> command = WindowManagerCommand(windowManager, home_);
  if (command.empty()) return;
  // A window manager now and then fails to come up when several servers start at once: it
  // ends, or never announces itself. Another one is started then.
  for (int attempt = 0; attempt < 3; ++attempt) {
    int logs = open("/dev/null", O_WRONLY);
    const pid_t pid = StartProcess(command,
                                   {"DISPLAY=" + display, "HOME=" + home_.string(),
                                    "XDG_CONFIG_HOME=" + (home_ / ".config").string()},
                                   logs, logs, -1);
    close(logs);
    bool ended = false;
    // The window manager announces itself on the root window, but has not finished starting
    // then: a window mapped in between can stay unmapped. Its client list comes last.
    const bool announced = WaitUntil(
        [&] {
          ended = waitpid(pid, nullptr, WNOHANG) == pid;
          return ended ||
                 (OnDisplay(display, "xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") !=
                      std::string::npos &&
                  OnDisplay(display, "xprop -root _NET_CLIENT_LIST").find("window id") !=
                      std::string::npos);
        },
        20);
    if (announced && !ended) {
      pid_ = pid;
      return;
    }
    if (!ended) StopProcess(pid);
  }
}

WindowManagerProcess::~WindowManagerProcess() {
  StopProcess(pid_);
  std::filesystem::remove_all(home_);
}

XServer::XServer(int width, int height, WindowManager windowManager, int screens, int depth) {
  int ends[2];
  if (pipe(ends) != 0) return;
  const std::string screen =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  std::vector<std::string> arguments = {"Xvfb", "-displayfd", "3", "-nolisten", "tcp"};
  for (int number = 0; number < screens; ++number) {
    arguments.insert(arguments.end(), {"-screen", std::to_string(number), screen});
  }
  int quiet = open("/dev/null", O_WRONLY);
  xvfb_ = StartProcess(arguments, {}, quiet, quiet, ends[1]);
  close(ends[1]);
  close(quiet);
  // Xvfb writes the display number once it accepts connections.
  std::string number;
  char c;
  while (read(ends[0], &c, 1) == 1 && c != '\n') number += c;
  close(ends[0]);
  if (number.empty()) return;
  display_ = ":" + number;
  if (windowManager != WindowManager::None) {
    windowManager_ = std::make_unique<WindowManagerProcess>(display_, windowManager);
    if (!windowManager_->Running()) return;
  }
  ready_ = true;
}

XServer::~XServer() {
  windowManager_.reset();
  StopProcess(xvfb_);
}

std::string XServer::Shell(const std::string& command) const {
  static int count = 0;
  const std::filesystem::path errors =
      std::filesystem::temp_directory_path() /
      ("karn-x-shell-" + std::to_string(getpid()) + "-" + std::to_string(++count));
  // A busy X server now and then closes a new connection before it has read anything from
  // it: the command did nothing and runs again.
  std::string output;
  for (int attempt = 0; attempt < 10; ++attempt) {
    output = RunShell("{ DISPLAY=" + display_ + " " + command + "; } 2>" + errors.string());
    const std::string said = ReadFile(errors);
    if (said.find("open display") == std::string::npos &&
        said.find("open X server") == std::string::npos) {
      break;
    }
    usleep(50000);
  }
  std::filesystem::remove(errors);
  return output;
}

std::string XServer::XDoTool(const std::string& arguments) const {
  return Shell("xdotool " + arguments);
}

void XServer::SignalServer(int signal) const {
  kill(xvfb_, signal);
}

bool XServer::Screenshot(const std::filesystem::path& png) const {
  Shell("import -window root -depth 8 " + png.string());
  return std::filesystem::exists(png);
}

std::string XServer::PixelColour(int x, int y) const {
  std::string colour = Shell("import -window root -depth 8 -crop 1x1+" + std::to_string(x) + "+" +
                             std::to_string(y) + " +repage -format '%[pixel:p{0,0}]' info:");
  return colour;
}

std::vector<std::string> XServer::WindowGeometries(const std::string& name) const {
  std::vector<std::string> geometries;
  std::string pattern;  // the name exactly: xdotool takes a regular expression
  for (char c : name) {
    if (std::string_view(".^$*+?()[]{}|\\").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  std::stringstream ids(XDoTool("search --onlyvisible --name '^" + pattern + "$'"));
  std::string id;
  while (ids >> id) {
    std::string info = Shell("xwininfo -id " + id);
    auto field = [&](const std::string& label) {
      size_t at = info.find(label);
      return at == std::string::npos ? std::string("?")
                                     : std::to_string(std::stoi(info.substr(at + label.size())));
    };
    geometries.push_back(field("Width: ") + "x" + field("Height: ") + "+" +
                         field("Absolute upper-left X: ") + "+" + field("Absolute upper-left Y: "));
  }
  return geometries;
}

XProgram::XProgram(const XServer* server, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment) {
  static int count = 0;
  dir_ = std::filesystem::temp_directory_path() /
         ("karn-x-" + std::to_string(getpid()) + "-" + std::to_string(++count));
  std::filesystem::create_directories(dir_);
  int output = open((dir_ / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int errors = open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> variables = environment;
  if (server != nullptr) variables.insert(variables.begin(), "DISPLAY=" + server->Display());
  pid_ = StartProcess(arguments, variables, output, errors, -1);
  close(output);
  close(errors);
}

XProgram::~XProgram() {
  if (!ended_) StopProcess(pid_);
  std::filesystem::remove_all(dir_);
}

std::string XProgram::Output() const {
  return ReadFile(dir_ / "stdout");
}

std::string XProgram::Errors() const {
  return ReadFile(dir_ / "stderr");
}

bool XProgram::WaitForLine(const std::string& line, double seconds) const {
  return WaitUntil([&] { return ("\n" + Output()).find("\n" + line + "\n") != std::string::npos; },
                   seconds);
}

bool XProgram::WaitForText(const std::string& text, double seconds) const {
  return WaitUntil([&] { return Output().find(text) != std::string::npos; }, seconds);
}

bool XProgram::WaitForExit(double seconds) {
  if (ended_) return true;
  WaitUntil(
      [&] {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        ended_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      },
      seconds);
  return ended_;
}

void XProgram::Signal(int signal) const {
  kill(pid_, signal);
}

}  // namespace karn::testing

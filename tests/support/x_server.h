#pragma once
// A real X server for end-to-end tests: an Xvfb of its own on a free display number, with
// or without a window manager (openbox, i3, fluxbox or icewm), and programs run on it with
// their output kept in files. Everything started is ended when the objects go.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace karn::testing {

// The window managers a desktop test runs under, as users run them.
enum class WindowManager { None, Openbox, I3, Fluxbox, IceWM };

// "openbox", "i3", ...: a test's name for it; "Bare" for none.
std::string WindowManagerName(WindowManager windowManager);
inline void PrintTo(WindowManager windowManager, std::ostream* os) {
  *os << WindowManagerName(windowManager);
}

// A window manager of its own on an X display, each with a home folder of its own (so that
// no configuration of the machine's user is read or written); i3 with a configuration whose
// Alt+1 and Alt+2 switch workspaces. Ended when the object goes.
class WindowManagerProcess {
 public:
  WindowManagerProcess(const std::string& display, WindowManager windowManager);
  ~WindowManagerProcess();
  WindowManagerProcess(const WindowManagerProcess&) = delete;
  WindowManagerProcess& operator=(const WindowManagerProcess&) = delete;

  // It announced itself on the root window and manages windows.
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  std::filesystem::path home_;
};

class XServer {
 public:
  // `screens` screens of the same size (DISPLAY=:N.1 names the second), 24 bits deep unless
  // `depth` says otherwise.
  XServer(int width, int height, WindowManager windowManager, int screens = 1, int depth = 24);
  // With openbox or without a window manager.
  XServer(int width, int height, bool windowManager, int screens = 1)
      : XServer(width, height, windowManager ? WindowManager::Openbox : WindowManager::None,
                screens) {}
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Ready() const { return ready_; }
  const std::string& Display() const { return display_; }

  // Runs a shell command with DISPLAY set to this server; answers its standard output.
  std::string Shell(const std::string& command) const;
  // xdotool with the arguments.
  std::string XDoTool(const std::string& arguments) const;
  // Sends a signal to the X server (SIGSTOP freezes it, SIGCONT wakes it, SIGTERM ends it).
  void SignalServer(int signal) const;
  // A screenshot of the whole screen (import -window root -depth 8).
  bool Screenshot(const std::filesystem::path& png) const;
  // The colour of one screen pixel as ImageMagick names it, e.g. "srgb(255,85,85)".
  std::string PixelColour(int x, int y) const;
  // The geometry of the top-level windows whose name is `name`: "WIDTHxHEIGHT+X+Y" each.
  std::vector<std::string> WindowGeometries(const std::string& name) const;

 private:
  pid_t xvfb_ = -1;
  std::unique_ptr<WindowManagerProcess> windowManager_;
  bool ready_ = false;
  std::string display_;
};

class XProgram {
 public:
  // Starts the program on the server (environment variables as NAME=VALUE; an empty
  // DISPLAY= removes it) with standard output and error in files of its own.
  XProgram(const XServer* server, const std::vector<std::string>& arguments,
           const std::vector<std::string>& environment = {});
  ~XProgram();
  XProgram(const XProgram&) = delete;
  XProgram& operator=(const XProgram&) = delete;

  pid_t Pid() const { return pid_; }
  std::string Output() const;
  std::string Errors() const;
  // Waits until standard output holds the line (whole), for up to `seconds`.
  bool WaitForLine(const std::string& line, double seconds) const;
  bool WaitForText(const std::string& text, double seconds) const;
  // Waits for the program to end; false when it is still running after `seconds`.
  bool WaitForExit(double seconds);
  int ExitCode() const { return exitCode_; }
  void Signal(int signal) const;

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  int exitCode_ = -1;
  std::filesystem::path dir_;
};

}  // namespace karn::testing

#pragma once
// A real X server for end-to-end tests: an Xvfb of its own on a free display number, with
// or without a window manager (openbox), and programs run on it with their output kept in
// files. Everything started is ended when the objects go.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace karn::testing {

class XServer {
 public:
  // `screens` screens of the same size (DISPLAY=:N.1 names the second).
  XServer(int width, int height, bool windowManager, int screens = 1);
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
  // Starts openbox and waits until it runs; false when it would not come up.
  bool StartWindowManager();

  pid_t xvfb_ = -1;
  pid_t windowManager_ = -1;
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

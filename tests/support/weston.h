#pragma once
// A Wayland compositor for end-to-end tests: weston on its X11 back end (kiosk shell, pixman)
// inside an Xvfb of its own. Its one output is an X window at the screen's origin, so that
// xdotool moves the Wayland pointer and screenshots of the X screen show the output.
// Everything started is ended when the object goes.

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/x_server.h"

namespace karn::testing {

class WestonServer {
 public:
  // An output of `width` x `height` on an X screen of `screenWidth` x `screenHeight`.
  WestonServer(int width, int height, int screenWidth, int screenHeight);
  ~WestonServer();
  WestonServer(const WestonServer&) = delete;
  WestonServer& operator=(const WestonServer&) = delete;

  // Ready once the socket is there and the output shows at the screen's origin.
  bool Ready() const { return ready_; }
  const XServer& X() const { return *x_; }
  // What a client of this compositor is run with: no DISPLAY, the runtime folder, the socket.
  std::vector<std::string> ClientEnvironment() const;
  // What weston wrote.
  std::string Log() const;

 private:
  std::unique_ptr<XServer> x_;
  pid_t weston_ = -1;
  std::filesystem::path runtimeDir_;
  bool ready_ = false;
};

}  // namespace karn::testing

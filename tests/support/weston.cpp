#include "tests/support/weston.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/processes.h"

namespace karn::testing {
namespace {

const char kSocket[] = "wayland-karn";
// weston starts in a few hundred milliseconds; a loaded machine can take many times that.
constexpr double kStartSeconds = 30;

// "WIDTHxHEIGHT+X+Y" of weston's output window, empty while there is none. weston names it
// by _NET_WM_NAME only, which xdotool does not search and xwininfo does.
std::string OutputGeometry(const XServer& x) {
  const std::string info = x.Shell("xwininfo -name 'Weston Compositor - screen0'");
  auto field = [&](const std::string& label) {
    const size_t at = info.find(label);
    return at == std::string::npos ? std::string()
                                   : std::to_string(std::stoi(info.substr(at + label.size())));
  };
  const std::string width = field("Width: ");
  if (width.empty() || info.find("IsViewable") == std::string::npos) return "";
  return width + "x" + field("Height: ") + "+" + field("Absolute upper-left X: ") + "+" +
         field("Absolute upper-left Y: ");
}

}  // namespace

WestonServer::WestonServer(int width, int height, int screenWidth, int screenHeight) {
  x_ = std::make_unique<XServer>(screenWidth, screenHeight, false);
  if (!x_->Ready()) return;
  static int count = 0;
  runtimeDir_ = std::filesystem::temp_directory_path() /
                ("karn-weston-" + std::to_string(getpid()) + "-" + std::to_string(++count));
  std::filesystem::create_directories(runtimeDir_);
  // Wayland refuses a runtime folder that others can enter.
  std::filesystem::permissions(runtimeDir_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  const int log = open((runtimeDir_ / "weston.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  weston_ = StartProcess(
      {"weston", "--backend=x11-backend.so", "--use-pixman", "--shell=kiosk-shell.so",
       std::string("--socket=") + kSocket, "--width=" + std::to_string(width),
       "--height=" + std::to_string(height), "--idle-time=0"},
      {"DISPLAY=" + x_->Display(), "XDG_RUNTIME_DIR=" + runtimeDir_.string(), "WAYLAND_DISPLAY="},
      log, log, -1);
  close(log);
  const std::string output = std::to_string(width) + "x" + std::to_string(height) + "+0+0";
  bool ended = false;
  const bool shown = WaitUntil(
      [&] {
        ended = waitpid(weston_, nullptr, WNOHANG) == weston_;
        if (ended) return true;
        if (!std::filesystem::exists(runtimeDir_ / kSocket)) return false;
        return OutputGeometry(*x_) == output;
      },
      kStartSeconds);
  if (ended) weston_ = -1;  // reaped already
  ready_ = shown && !ended;
}

WestonServer::~WestonServer() {
  StopProcess(weston_);
  x_.reset();
  if (!runtimeDir_.empty()) std::filesystem::remove_all(runtimeDir_);
}

std::vector<std::string> WestonServer::ClientEnvironment() const {
  return {"DISPLAY=", "XDG_RUNTIME_DIR=" + runtimeDir_.string(),
          std::string("WAYLAND_DISPLAY=") + kSocket};
}

std::string WestonServer::Log() const {
  return ReadFile(runtimeDir_ / "weston.log");
}

}  // namespace karn::testing

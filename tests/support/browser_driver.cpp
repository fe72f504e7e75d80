#include "tests/support/browser_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include "tests/support/processes.h"

namespace karn::testing {
namespace {

const std::filesystem::path kDriver = KARN_BROWSER_DRIVER;

std::vector<uint8_t> FromBase64(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::vector<uint8_t> bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int v = value(c);
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  return bytes;
}

}  // namespace

std::string BrowserDriver::WhyNot() {
  if (RunShell("command -v node").empty()) return "node is not installed";
  if (std::getenv("KARN_CHROMIUM") == nullptr && RunShell("command -v chromium").empty()) {
    return "chromium is not installed";
  }
  if (!std::filesystem::exists(kDriver.parent_path() / "node_modules" / "playwright-core")) {
    return "playwright-core is not installed beside " + kDriver.string() + " (npm ci)";
  }
  return "";
}

BrowserDriver::BrowserDriver(int width, int height) {
  int commands[2];
  int answers[2];
  if (pipe2(commands, O_CLOEXEC) != 0) return;
  if (pipe2(answers, O_CLOEXEC) != 0) return;
  // dup2 onto the descriptor it already is would keep close-on-exec: never 3 itself.
  const int high = fcntl(commands[0], F_DUPFD_CLOEXEC, 10);
  close(commands[0]);
  commands[0] = high;
  errors_ = std::filesystem::temp_directory_path() /
            ("karn-browser-driver-" + std::to_string(getpid()) + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  const int errors = open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  pid_ = StartProcess({"sh", "-c", "exec node \"$0\" <&3 3<&-", kDriver.string()},
                      {"KARN_BROWSER_WIDTH=" + std::to_string(width),
                       "KARN_BROWSER_HEIGHT=" + std::to_string(height)},
                      answers[1], errors, commands[0]);
  close(commands[0]);
  close(answers[1]);
  if (errors >= 0) close(errors);
  commands_ = commands[1];
  answers_ = answers[0];
  ready_ = pid_ > 0 && ReadLine(60'000) == "ready";
}

BrowserDriver::~BrowserDriver() {
  if (commands_ >= 0) {
    const std::string quit = "quit\n";
    if (write(commands_, quit.data(), quit.size()) < 0) {
      // The driver is gone already.
    }
    close(commands_);
  }
  if (answers_ >= 0) ReadLine(5000);
  StopProcess(pid_);
  if (answers_ >= 0) close(answers_);
  std::error_code ignored;
  std::filesystem::remove(errors_, ignored);
}

std::string BrowserDriver::Errors() const {
  return ReadFile(errors_);
}

std::string BrowserDriver::ReadLine(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const size_t newline = pending_.find('\n');
    if (newline != std::string::npos) {
      std::string line = pending_.substr(0, newline);
      pending_.erase(0, newline + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "timeout";
    pollfd in{answers_, POLLIN, 0};
    if (poll(&in, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[1 << 16];
    const ssize_t n = read(answers_, buffer, sizeof buffer);
    if (n <= 0) return "timeout";
    pending_.append(buffer, static_cast<size_t>(n));
  }
}

std::string BrowserDriver::Command(const std::string& command) {
  const std::string line = command + "\n";
  if (write(commands_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    return "error the driver is gone";
  }
  return ReadLine(60'000);
}

CanvasPicture BrowserDriver::Pixels() {
  std::istringstream answer(Command("pixels"));
  std::string word;
  CanvasPicture picture;
  std::string data;
  answer >> word >> picture.width >> picture.height >> data;
  picture.rgb = FromBase64(data);
  if (word != "pixels" ||
      picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height * 3) {
    return CanvasPicture{};
  }
  return picture;
}

CanvasBox BrowserDriver::Box() {
  std::istringstream answer(Command("box"));
  std::string word;
  CanvasBox box;
  answer >> word >> box.left >> box.top >> box.width >> box.height;
  return word == "box" ? box : CanvasBox{};
}

}  // namespace karn::testing

#pragma once
// A real browser for the tests: Debian's chromium, headless, driven by playwright-core
// (browser/browser_driver.mjs, run by node from the build tree, where `npm ci` put its
// packages). One tab at a time is acted on: the last one opened.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace karn::testing {

struct CanvasPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows of RGB pixels
};

struct CanvasBox {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

class BrowserDriver {
 public:
  // Why no browser can be driven here (no node, no chromium, no packages); empty when one can.
  static std::string WhyNot();

  // Starts the driver with a viewport of `width` x `height` CSS pixels.
  explicit BrowserDriver(int width = 1300, int height = 1000);
  ~BrowserDriver();
  BrowserDriver(const BrowserDriver&) = delete;
  BrowserDriver& operator=(const BrowserDriver&) = delete;

  bool Ready() const { return ready_; }
  // What the driver wrote on its error stream.
  std::string Errors() const;

  // Sends one command (browser_driver.mjs lists them) and answers the driver's reply,
  // "timeout" when none came within a minute.
  std::string Command(const std::string& command);
  bool Ok(const std::string& command) { return Command(command) == "ok"; }

  CanvasPicture Pixels();
  CanvasBox Box();

 private:
  std::string ReadLine(int timeoutMs);

  pid_t pid_ = -1;
  int commands_ = -1;
  int answers_ = -1;
  std::string pending_;
  std::filesystem::path errors_;
  bool ready_ = false;
};

}  // namespace karn::testing

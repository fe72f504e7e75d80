#pragma once
// scribble on an X server of a test's own, and what its screen must show: the library's own
// drawing of the same operations on a page in memory (expected_picture.h). Screenshots are
// compared with it pixel by pixel, at the centre of each mode pixel's square.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/scribble/expected_picture.h"
#include "tests/support/x_server.h"

namespace karn::testing {

// A screenshot of an X window (the root one for the screen) of `width` x `height` pixels in
// mode pixels: the colour at the centre of each mode pixel's square of `scale` x `scale`
// pixels; empty when no screenshot could be taken.
std::vector<Rgb> ModePixelsOf(const XServer& server, const std::string& window, int width,
                              int height, int scale);

class ScribbleScreen {
 protected:
  // An X server of the size with the window manager, 24 bits deep unless `depth` says
  // otherwise; `scale` is how many screen pixels a mode pixel covers (the screen a whole
  // multiple of the mode).
  void OpenScreen(int width, int height, WindowManager windowManager, int depth = 24);
  // Starts scribble, behind `launcher` when there is one, and waits for its first frame.
  void Start(std::vector<std::string> launcher = {});

  // The screen in mode pixels; empty when no screenshot could be taken.
  std::vector<Rgb> Shot();
  // Mode pixels that differ from the page shown through the palette, the first few named;
  // empty when none does.
  std::string Differences(const std::vector<uint8_t>& page);
  bool WaitForScreen(const std::vector<uint8_t>& page, double seconds);
  // The pointer shows at (x, y): a pixel inside the arrow's second row has its colour
  // flipped. (x, y) in mode pixels.
  bool WaitForPointerAt(int x, int y);
  void MoveTo(int x, int y);
  // A stroke with the left button from (x1, y) to (x2, y), the pointer left at (x2, y), and the
  // line it draws in the expected picture.
  void Stroke(int x1, int x2, int y);
  bool Ends(int exitCode);

  static constexpr double kLongWait = 20;
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  int depth_ = 24;
  std::unique_ptr<XServer> server_;
  std::unique_ptr<XProgram> program_;
  ExpectedPicture expected_;
};

}  // namespace karn::testing

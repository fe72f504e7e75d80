#include "tests/scribble/scribble_screen.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/processes.h"

namespace karn::testing {

void ScribbleScreen::OpenScreen(int width, int height, WindowManager windowManager, int depth) {
  width_ = width;
  height_ = height;
  scale_ = width / 640;
  depth_ = depth;
  server_ = std::make_unique<XServer>(width, height, windowManager, 1, depth);
}

void ScribbleScreen::Start(std::vector<std::string> launcher) {
  launcher.push_back(SCRIBBLE_PROGRAM);
  program_ = std::make_unique<XProgram>(server_.get(), launcher);
  // The first frame: the band, and the pointer moved to the middle.
  ASSERT_TRUE(WaitForScreen(expected_.WithPointerAt(319, 239), kLongWait))
      << program_->Errors() << Differences(expected_.WithPointerAt(319, 239));
}

std::vector<Rgb> ModePixelsOf(const XServer& server, const std::string& window, int width,
                              int height, int scale) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("karn_scribble_" + std::to_string(::getpid()) + "_" + server.Display().substr(1) + ".rgb");
  server.Shell("import -window " + window + " -depth 8 rgb:" + file.string());
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(file);
  std::vector<Rgb> pixels;
  if (bytes.size() != static_cast<size_t>(width) * height * 3) return pixels;
  pixels.resize(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const size_t at =
          (static_cast<size_t>(y * scale + scale / 2) * width + x * scale + scale / 2) * 3;
      pixels[y * 640 + x] = Rgb{bytes[at], bytes[at + 1], bytes[at + 2]};
    }
  }
  return pixels;
}

std::vector<Rgb> ScribbleScreen::Shot() {
  // On a screen of 256 colours the window has a colormap of its own, which the root's
  // picture would not go through.
  std::string window = "root";
  if (depth_ == 8) {
    window = server_->XDoTool("search --name '^" + std::string(SCRIBBLE_PROGRAM) + "$'");
    window = window.substr(0, window.find('\n'));
    if (window.empty()) return {};
  }
  return ModePixelsOf(*server_, window, width_, height_, scale_);
}

std::string ScribbleScreen::Differences(const std::vector<uint8_t>& page) {
  return testing::Differences(Shot(), page);
}

bool ScribbleScreen::WaitForScreen(const std::vector<uint8_t>& page, double seconds) {
  return WaitUntil([&] { return Differences(page).empty(); }, seconds);
}

bool ScribbleScreen::WaitForPointerAt(int x, int y) {
  return WaitUntil([&] { return expected_.PointerShows(Shot(), x, y); }, kLongWait);
}

void ScribbleScreen::MoveTo(int x, int y) {
  server_->XDoTool("mousemove " + std::to_string(x * scale_ + scale_ / 2) + " " +
                   std::to_string(y * scale_ + scale_ / 2));
  ASSERT_TRUE(WaitForPointerAt(x, y)) << "pointer at " << x << ", " << y;
}

void ScribbleScreen::Stroke(int x1, int x2, int y) {
  MoveTo(x1, y);
  server_->XDoTool("mousedown 1");
  MoveTo(x1 + 1, y);  // starts the stroke
  MoveTo(x2, y);
  server_->XDoTool("mouseup 1");
  expected_.Line(x1 + 1, y, x2, y, 15);
}

bool ScribbleScreen::Ends(int exitCode) {
  return program_->WaitForExit(kLongWait) && program_->ExitCode() == exitCode;
}

}  // namespace karn::testing

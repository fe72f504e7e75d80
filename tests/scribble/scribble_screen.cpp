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

std::vector<Rgb> ScribbleScreen::Shot() {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() /
      ("karn_scribble_" + std::to_string(::getpid()) + "_" + server_->Display().substr(1) + ".rgb");
  // On a screen of 256 colours the window has a colormap of its own, which the root's
  // picture would not go through.
  std::string window = "root";
  if (depth_ == 8) {
    window = server_->XDoTool("search --name '^" + std::string(SCRIBBLE_PROGRAM) + "$'");
    window = window.substr(0, window.find('\n'));
    if (window.empty()) return {};
  }
  server_->Shell("import -window " + window + " -depth 8 rgb:" + file.string());
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(file);
  std::vector<Rgb> pixels;
  if (bytes.size() != static_cast<size_t>(width_) * height_ * 3) return pixels;
  pixels.resize(640 * 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const size_t at =
          (static_cast<size_t>(y * scale_ + scale_ / 2) * width_ + x * scale_ + scale_ / 2) * 3;
      pixels[y * 640 + x] = Rgb{bytes[at], bytes[at + 1], bytes[at + 2]};
    }
  }
  return pixels;
}

std::string ScribbleScreen::Differences(const std::vector<uint8_t>& page) {
  return testing::Differences(Shot(), page);
}

bool ScribbleScreen::WaitForScreen(const std::vector<uint8_t>& page, double seconds) {
  return WaitUntil([&] { return Differences(page).empty(); }, seconds);
}

bool ScribbleScreen::WaitForPointerAt(int x, int y) {
  const Rgb flipped = PaletteColour(expected_.At(x + 3, y + 1) ^ 15);
  return WaitUntil(
      [&] {
        const std::vector<Rgb> shot = Shot();
        return !shot.empty() && shot[(y + 1) * 640 + x + 3] == flipped;
      },
      kLongWait);
}

void ScribbleScreen::MoveTo(int x, int y) {
  server_->XDoTool("mousemove " + std::to_string(x * scale_ + scale_ / 2) + " " +
                   std::to_string(y * scale_ + scale_ / 2));
  ASSERT_TRUE(WaitForPointerAt(x, y)) << "pointer at " << x << ", " << y;
}

bool ScribbleScreen::Ends(int exitCode) {
  return program_->WaitForExit(kLongWait) && program_->ExitCode() == exitCode;
}

}  // namespace karn::testing

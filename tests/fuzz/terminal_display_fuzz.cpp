// libFuzzer target for the terminal display driven by a hostile terminal: on a
// pseudo-terminal whose other side the input plays, the display is asked what the terminal
// can show (the answers come from the input), opened, and then the input is a script of what
// a terminal and a program do: bytes the terminal sends (keys, pointer reports, replies,
// however broken), frames presented, mode changes, size changes, stops and continues, events
// taken, the terminal reading what it was sent. Nothing may crash or break the sanitizers,
// every pointer event lies inside the mode, and after Close no shared-memory object of the
// program is left.

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "device/terminal_display/terminal_display.h"
#include "tests/fuzz/fuzz_check.h"

namespace karn::testing {
namespace {

using namespace device;

// The input, read from the front; zeros once it is used up.
class Script {
 public:
  Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string_view Bytes(size_t count) {
    count = std::min(count, size_ - std::min(at_, size_));
    std::string_view bytes(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return bytes;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The terminal's side: what it reads of the display, and how many requests for an answer
// it has seen and answered.
struct TerminalSide {
  int master = -1;
  size_t requests = 0;
  size_t answered = 0;
  std::string tail;  // the end of what was read, for a request cut between two reads

  void Read() {
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) return;
      std::string seen = tail + std::string(buffer, static_cast<size_t>(n));
      for (size_t at = seen.find("\x1b[c"); at != std::string::npos;
           at = seen.find("\x1b[c", at + 3)) {
        if (at + 3 > tail.size()) ++requests;
      }
      tail = seen.substr(seen.size() > 2 ? seen.size() - 2 : 0);
    }
  }
  void Send(std::string_view bytes) {
    const ssize_t written = write(master, bytes.data(), bytes.size());
    (void)written;  // a full terminal input drops what does not fit, as a hostile one may
  }
  // Answers every request seen so far, as a terminal that caught up.
  void AnswerAll() {
    for (; answered < requests; ++answered) Send("\x1b[?62;4c");
  }
};

struct Page {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;
  PaletteColour palette[256] = {};
  PageView View() const {
    PageView view;
    view.memory = pixels.data();
    view.pitch = static_cast<int32_t>(width);
    view.width = width;
    view.height = height;
    view.bitsPerPixel = 8;
    view.palette = palette;
    return view;
  }
};

constexpr struct {
  uint32_t width, height;
} kModes[] = {{640, 480}, {320, 200}, {1, 1}, {800, 600}};

constexpr const char* kProtocols[] = {"", "kitty", "sixel", "iterm", "blocks", "cells"};

void TakeEvents(TerminalDisplay& display, const Page& page) {
  DisplayEvent event;
  while (display.PollEvent(event)) {
    const bool pointer = event.kind == DisplayEventKind::PointerMotion ||
                         event.kind == DisplayEventKind::ButtonDown ||
                         event.kind == DisplayEventKind::ButtonUp;
    if (!pointer) continue;
    Check(event.x >= 0 && event.y >= 0 && static_cast<uint32_t>(event.x) < page.width &&
              static_cast<uint32_t>(event.y) < page.height,
          "a pointer event outside the mode");
  }
}

bool SharedMemoryLeft() {
  const std::string probe = "karn-probe-" + std::to_string(getpid());
  const std::string frame = "karn-frame-" + std::to_string(getpid()) + "-";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", error)) {
    const std::string name = entry.path().filename().string();
    if (name == probe || name.rfind(frame, 0) == 0) return true;
  }
  return false;
}

void Run(Script& script) {
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  size.ws_xpixel = 800;
  size.ws_ypixel = 500;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return;
  fcntl(master, F_SETFL, O_NONBLOCK);
  termios raw{};
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  TerminalSide terminal;
  terminal.master = master;

  TerminalDisplaySettings settings;
  settings.protocol = kProtocols[script.Byte() % std::size(kProtocols)];
  settings.utf8 = script.Byte() & 1;
  {
    TerminalDisplay display(slave, settings, false);
    // The answers to the questions, whatever they are, then what ends anything they left
    // open (a string, an X10 report's three bytes) and the answer that ends the questions.
    terminal.Send(script.Bytes(script.Byte()));
    terminal.Send("\x18\x18\x18\x18\x1b[?62;4c");
    Check(display.Open(), "the display did not open");
    Page page;
    const auto setMode = [&](uint32_t index) {
      page.width = kModes[index % std::size(kModes)].width;
      page.height = kModes[index % std::size(kModes)].height;
      page.pixels.assign(static_cast<size_t>(page.width) * page.height, 0);
      display.SetMode(page.width, page.height);
    };
    setMode(0);
    display.Show(true);
    while (!script.Done()) {
      switch (script.Byte() % 8) {
        case 0:
          terminal.Send(script.Bytes(script.Byte()));
          break;
        case 1: {
          const uint32_t x = script.Byte() * page.width / 256;
          const uint32_t y = script.Byte() * page.height / 256;
          const uint32_t w = 1 + script.Byte() * (page.width - x) / 256;
          const uint32_t h = 1 + script.Byte() * (page.height - y) / 256;
          const uint8_t colour = script.Byte();
          page.palette[colour] = {script.Byte(), script.Byte(), script.Byte()};
          for (uint32_t row = y; row < std::min(y + h, page.height); ++row) {
            std::fill_n(page.pixels.data() + row * page.width + x, std::min(w, page.width - x),
                        colour);
          }
          display.Present(page.View(), PageRect{x, y, w, h});
          break;
        }
        case 2:
          setMode(script.Byte());
          break;
        case 3:
          size.ws_col = static_cast<unsigned short>(1 + script.Byte());
          size.ws_row = static_cast<unsigned short>(1 + script.Byte() % 100);
          size.ws_xpixel = static_cast<unsigned short>(script.Byte() * 40);
          size.ws_ypixel = static_cast<unsigned short>(script.Byte() * 40);
          ioctl(master, TIOCSWINSZ, &size);
          display.Owner().NoteSizeChange();
          break;
        case 4:
          display.Owner().Suspend();
          break;
        case 5:
          display.Owner().Resume();
          break;
        case 6:
          TakeEvents(display, page);
          break;
        case 7:
          terminal.Read();
          terminal.AnswerAll();
          break;
      }
    }
    // The terminal catches up: what is on its way goes out, every request is answered.
    for (int round = 0; round < 100 && (display.Owner().OutputPending() || round == 0); ++round) {
      terminal.Read();
      TakeEvents(display, page);
    }
    terminal.Read();
    terminal.AnswerAll();
    display.Close();
    terminal.Read();
  }
  Check(!SharedMemoryLeft(), "a shared-memory object was left after Close");
  close(slave);
  close(master);
}

}  // namespace
}  // namespace karn::testing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  karn::testing::Script script(data, size);
  karn::testing::Run(script);
  return 0;
}

// scribble in a web browser, end to end: the real program with KARN_DISPLAY=browser and no
// screen, Debian's chromium headless driven by playwright-core; the canvas read back and
// compared with the library's own drawing, pixel for pixel. A key ends it with 0, a quit
// signal with 255; a closed tab is not the end; a second tab takes the page over; nobody
// without the token gets anything; it listens on the address asked for only; a viewer that
// stops reading holds nothing up.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/scribble/expected_picture.h"
#include "tests/support/browser_driver.h"
#include "tests/support/processes.h"

namespace karn::testing {
namespace {

const std::string kProgram = SCRIBBLE_PROGRAM;
constexpr double kLongWait = 30;

struct Point {
  int x, y;
};

class ScribbleInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string why = BrowserDriver::WhyNot();
    if (!why.empty()) GTEST_SKIP() << why;
    dir_ = std::filesystem::temp_directory_path() /
           ("karn-browser-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    browser_.reset();
    StopProcess(program_);
    std::filesystem::remove_all(dir_);
  }

  // scribble with no screen but the browser.
  void Launch(const std::vector<std::string>& settings) {
    std::vector<std::string> environment = {"KARN_DISPLAY=browser", "DISPLAY=", "WAYLAND_DISPLAY="};
    environment.insert(environment.end(), settings.begin(), settings.end());
    const int output = open((dir_ / "output").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errors = open((dir_ / "errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    program_ = StartProcess({kProgram}, environment, output, errors);
    close(output);
    close(errors);
    ASSERT_GT(program_, 0);
  }
  // ... and the address it writes.
  void StartProgram(const std::vector<std::string>& settings = {}) {
    Launch(settings);
    ASSERT_TRUE(WaitUntil(
        [&] {
          // "Open http://HOST/TOKEN/ in a web browser.", the token 64 hexadecimal digits.
          const std::string said = ReadFile(dir_ / "errors");
          const std::string start = "Open http://";
          const std::string end = "/ in a web browser.\n";
          const size_t slash = said.find('/', start.size());
          if (!said.starts_with(start) || slash == std::string::npos ||
              said.compare(slash + 65, end.size(), end) != 0) {
            return false;
          }
          host_ = said.substr(start.size(), slash - start.size());
          token_ = said.substr(slash + 1, 64);
          address_ = "http://" + host_ + "/" + token_ + "/";
          return token_.find_first_not_of("0123456789abcdef") == std::string::npos;
        },
        kLongWait))
        << ReadFile(dir_ / "errors");
  }

  void StartBrowser() {
    browser_ = std::make_unique<BrowserDriver>();
    ASSERT_TRUE(browser_->Ready()) << browser_->Errors();
  }

  // A new tab on the program's address, showing the page once the band is there.
  void OpenTab() {
    ASSERT_EQ(browser_->Command("open " + address_), "ok") << browser_->Errors();
    ASSERT_TRUE(WaitUntil(
        [&] {
          box_ = browser_->Box();
          if (box_.width == 0) return false;
          const CanvasPicture picture = browser_->Pixels();
          return picture.width == 640 &&
                 Colour(picture, 320, 470) == PaletteColour(expected_.At(320, 470));
        },
        kLongWait))
        << "the band never showed: " << ReadFile(dir_ / "errors") << browser_->Errors();
  }

  // The browser's pointer at mode position (x, y), in mode pixels from the page's corner.
  void HostPointerTo(double x, double y) {
    const double scale = box_.width / 640;
    ASSERT_EQ(browser_->Command("move " + std::to_string(box_.left + x * scale) + " " +
                                std::to_string(box_.top + y * scale)),
              "ok");
  }
  // ... over the middle of mode pixel (x, y), once scribble's pointer is there.
  void MoveTo(int x, int y) {
    HostPointerTo(x + 0.5, y + 0.5);
    ASSERT_TRUE(WaitForPage(expected_.WithPointerAt(x, y)))
        << "pointer at " << x << ", " << y << ": " << Differences(expected_.WithPointerAt(x, y));
  }

  static Rgb Colour(const CanvasPicture& picture, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * picture.width + x) * 3;
    return Rgb{picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
  }

  // The canvas's pixels that are not those of `page`, the first few named.
  std::string Differences(const std::vector<uint8_t>& page) {
    const CanvasPicture picture = browser_->Pixels();
    if (picture.width != 640 || picture.height != 480) {
      return "the canvas is " + std::to_string(picture.width) + " x " +
             std::to_string(picture.height);
    }
    int count = 0;
    std::string first;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const Rgb want = PaletteColour(page[y * 640 + x]);
        const Rgb shown = Colour(picture, x, y);
        if (shown == want) continue;
        if (count++ < 5) {
          first += " (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + Name(shown) +
                   " not " + Name(want);
        }
      }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ:" + first;
  }
  bool WaitForPage(const std::vector<uint8_t>& page) {
    return WaitUntil([&] { return Differences(page).empty(); }, kLongWait);
  }

  std::string Notice() { return browser_->Command("notice").substr(7); }

  // The program's exit status once it has ended; -1 while it runs.
  int ExitStatus(double seconds) {
    int status = -1;
    WaitUntil(
        [&] {
          int raw = 0;
          if (program_ <= 0 || waitpid(program_, &raw, WNOHANG) != program_) return false;
          program_ = -1;
          status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
          return true;
        },
        seconds);
    return status;
  }

  std::filesystem::path dir_;
  pid_t program_ = -1;
  std::string address_;
  std::string host_;
  std::string token_;
  std::unique_ptr<BrowserDriver> browser_;
  CanvasBox box_;
  ExpectedPicture expected_;
};

TEST_F(ScribbleInBrowser, DrawsPicksAndFillsAsTheLibraryDoesThenAKeyEndsIt) {
  StartProgram();
  StartBrowser();
  OpenTab();
  // A browser's pointer cannot be moved: scribble's stays in the corner until it moves.
  ASSERT_TRUE(WaitForPage(expected_.WithPointerAt(0, 0)))
      << Differences(expected_.WithPointerAt(0, 0));
  MoveTo(100, 100);
  ASSERT_TRUE(browser_->Ok("down left"));
  MoveTo(112, 100);  // the press only starts the stroke
  expected_.Line(112, 100, 300, 100, 15);
  MoveTo(300, 100);
  expected_.Line(300, 100, 300, 300, 15);
  MoveTo(300, 300);
  ASSERT_TRUE(browser_->Ok("up left"));
  MoveTo(400, 400);

  // A left press in the band picks the colour under the pointer; a right press fills with it.
  MoveTo(319, 470);
  ASSERT_TRUE(browser_->Ok("down left"));
  MoveTo(320, 470);
  ASSERT_TRUE(browser_->Ok("up left"));
  const uint8_t colour = expected_.At(320, 470);
  MoveTo(150, 150);
  ASSERT_TRUE(browser_->Ok("down right"));
  expected_.Fill(150, 150, colour);
  EXPECT_TRUE(WaitForPage(expected_.WithPointerAt(150, 150)))
      << "fill in colour " << int{colour} << ": " << Differences(expected_.WithPointerAt(150, 150));
  ASSERT_TRUE(browser_->Ok("up right"));

  ASSERT_TRUE(browser_->Ok("key KeyX"));
  EXPECT_EQ(ExitStatus(kLongWait), 0) << ReadFile(dir_ / "errors");
  EXPECT_TRUE(WaitUntil([&] { return Notice() == "The program has ended."; }, kLongWait));
}

// The arrow's tip is at the mode pixel under the browser's pointer; off the page, and on its
// last column and row, it stays inside the rectangle scribble confines the pointer to (the
// right and bottom edges are outside it, as in a window).
TEST_F(ScribbleInBrowser, ThePointerIsWhereTheBrowsersIs) {
  StartProgram();
  StartBrowser();
  OpenTab();
  const struct {
    double x, y;  // where the browser's pointer goes, in mode pixels
    Point tip;    // where scribble's arrow is then
  } cases[] = {
      {10.5, 20.5, {10, 20}}, {638.5, 300.5, {638, 300}},   {639.5, 300.5, {638, 300}},
      {5.5, 479.5, {5, 478}}, {-3, 200.5, {0, 200}},        {700, 520, {638, 478}},
      {0.25, 0.25, {0, 0}},   {320.75, 240.25, {320, 240}},
  };
  for (const auto& c : cases) {
    HostPointerTo(c.x, c.y);
    EXPECT_TRUE(WaitForPage(expected_.WithPointerAt(c.tip.x, c.tip.y)))
        << "browser at " << c.x << ", " << c.y << ": "
        << Differences(expected_.WithPointerAt(c.tip.x, c.tip.y));
  }
}

// A closed tab is a refused close request: the program goes on, and the address shows the
// same drawing again. A second tab takes the page over from the first, which says so.
TEST_F(ScribbleInBrowser, AClosedTabIsNotTheEndAndASecondTabTakesOver) {
  StartProgram();
  StartBrowser();
  OpenTab();
  MoveTo(50, 60);
  ASSERT_TRUE(browser_->Ok("down left"));
  MoveTo(51, 60);
  expected_.Line(51, 60, 200, 250, 15);
  MoveTo(200, 250);
  // The tab closes with the button held: it is let go, and nothing more is drawn.
  ASSERT_TRUE(browser_->Ok("close"));
  EXPECT_EQ(ExitStatus(1), -1) << "a closed tab ended the program";

  OpenTab();
  const std::vector<uint8_t> drawing = expected_.WithPointerAt(200, 250);
  EXPECT_TRUE(WaitForPage(drawing)) << Differences(drawing);
  OpenTab();  // the second tab
  EXPECT_TRUE(WaitForPage(drawing)) << Differences(drawing);
  MoveTo(300, 260);  // moving is not drawing: the button went up with the closed tab
  ASSERT_TRUE(browser_->Ok("close"));
  EXPECT_TRUE(WaitUntil(
      [&] { return Notice().starts_with("The program is shown in another tab now."); }, kLongWait))
      << "the first tab says: " << Notice();
  EXPECT_EQ(ExitStatus(1), -1);

  OpenTab();
  EXPECT_TRUE(WaitForPage(expected_.WithPointerAt(300, 260)))
      << Differences(expected_.WithPointerAt(300, 260));
  ASSERT_TRUE(browser_->Ok("key Enter"));
  EXPECT_EQ(ExitStatus(kLongWait), 0) << ReadFile(dir_ / "errors");
}

// Ctrl+C, SIGTERM and SIGHUP in the program's terminal end it with 255, and the page says so.
TEST_F(ScribbleInBrowser, QuitSignalsEndItWith255) {
  StartBrowser();
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    StartProgram();
    OpenTab();
    ASSERT_EQ(kill(program_, signal), 0);
    EXPECT_EQ(ExitStatus(kLongWait), 255) << ReadFile(dir_ / "errors");
    EXPECT_TRUE(WaitUntil([&] { return Notice() == "The program has ended."; }, kLongWait))
        << Notice();
    ASSERT_TRUE(browser_->Ok("close"));
  }
}

// What a request for the socket gets: the status line of the answer (empty for none).
std::string SocketAnswer(const std::string& host, const std::string& path,
                         const std::string& origin) {
  const std::string command =
      "curl -s -i -N --max-time 2 -H 'Connection: Upgrade' -H 'Upgrade: websocket' "
      "-H 'Sec-WebSocket-Version: 13' -H 'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==' " +
      (origin.empty() ? std::string() : "-H 'Origin: " + origin + "' ") + "'http://" + host + path +
      "' | head -1";
  std::string line = RunShell(command);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}

TEST_F(ScribbleInBrowser, NobodyWithoutTheTokenGetsAnything) {
  StartProgram();
  std::string wrong = token_;
  wrong[10] = wrong[10] == '0' ? '1' : '0';
  // The socket: the right token and the page's own origin open it, nothing else does.
  const std::string socket = "/" + token_ + "/socket";
  EXPECT_EQ(SocketAnswer(host_, socket, "http://" + host_), "HTTP/1.1 101 Switching Protocols");
  EXPECT_EQ(SocketAnswer(host_, socket, "http://elsewhere.example"), "");
  EXPECT_EQ(SocketAnswer(host_, socket, ""), "");
  EXPECT_EQ(SocketAnswer(host_, "/" + wrong + "/socket", "http://" + host_), "");

  StartBrowser();
  for (const std::string& path :
       {std::string("/"), "/" + wrong + "/", "/" + wrong + "/page.js",
        "/" + token_.substr(0, 63) + "/", std::string("/page.js"), "/" + token_}) {
    SCOPED_TRACE(path);
    ASSERT_EQ(browser_->Command("open http://" + host_ + path), "ok");
    EXPECT_EQ(browser_->Command("status"), "status 403");
    EXPECT_EQ(browser_->Command("box"), "box 0 0 0 0");
    ASSERT_TRUE(browser_->Ok("close"));
  }
  int status = 0;
  EXPECT_EQ(RunShell("curl -s -o /dev/null -w '%{http_code}' 'http://" + host_ + "/" + token_ +
                         "/nothing.html'",
                     status),
            "404");
  EXPECT_EQ(RunShell("curl -s -o /dev/null -w '%{http_code}' -X POST 'http://" + host_ + "/" +
                         token_ + "/'",
                     status),
            "405");
}

// The program's listening sockets, as "ADDRESS:PORT" from /proc/net.
std::set<std::string> ListeningSockets(pid_t pid) {
  std::set<std::string> inodes;
  for (const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (target.starts_with("socket:[")) inodes.insert(target.substr(8, target.size() - 9));
  }
  std::set<std::string> sockets;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    const std::string text = ReadFile(table);
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
          timeout >> inode;
      if (state != "0A" || inodes.count(inode) == 0) continue;
      const std::string hex = local.substr(0, local.find(':'));
      const int port = std::stoi(local.substr(local.find(':') + 1), nullptr, 16);
      std::string address;
      if (hex.size() == 8) {
        in_addr ipv4{static_cast<in_addr_t>(std::stoul(hex, nullptr, 16))};
        address = inet_ntoa(ipv4);
      } else {
        in6_addr ipv6{};
        for (int word = 0; word < 4; ++word) {
          const uint32_t value =
              static_cast<uint32_t>(std::stoul(hex.substr(word * 8, 8), nullptr, 16));
          std::memcpy(&ipv6.s6_addr[word * 4], &value, 4);
        }
        char text6[INET6_ADDRSTRLEN];
        inet_ntop(AF_INET6, &ipv6, text6, sizeof text6);
        address = std::string("[") + text6 + "]";
      }
      sockets.insert(address + ":" + std::to_string(port));
    }
  }
  return sockets;
}

uint16_t FreePort() {
  const int fd = socket(AF_INET6, SOCK_STREAM, 0);
  sockaddr_in6 any{};
  any.sin6_family = AF_INET6;
  socklen_t size = sizeof any;
  bind(fd, reinterpret_cast<sockaddr*>(&any), size);
  getsockname(fd, reinterpret_cast<sockaddr*>(&any), &size);
  close(fd);
  return ntohs(any.sin6_port);
}

TEST_F(ScribbleInBrowser, ListensOnTheLoopbackAddressOnlyUnlessToldOtherwise) {
  const std::string port = std::to_string(FreePort());
  const struct {
    std::vector<std::string> settings;
    std::string host;  // the address and port it must listen on; any port when none is given
  } cases[] = {
      {{}, "127.0.0.1:"},
      {{"KARN_BROWSER_PORT=" + port}, "127.0.0.1:" + port},
  };
  for (const auto& c : cases) {
    StartProgram(c.settings);
    EXPECT_TRUE(c.host.back() == ':' ? host_.starts_with(c.host) && host_.size() > c.host.size()
                                     : host_ == c.host)
        << host_;
    EXPECT_EQ(ListeningSockets(program_), std::set<std::string>{host_});
    ASSERT_EQ(kill(program_, SIGTERM), 0);
    EXPECT_EQ(ExitStatus(kLongWait), 255);
  }
  for (const char* address : {"localhost", "::1", "0.0.0.0.0"}) {
    Launch({std::string("KARN_BROWSER_ADDRESS=") + address});
    EXPECT_EQ(ExitStatus(kLongWait), 0);  // the mode could not be opened
    EXPECT_NE(ReadFile(dir_ / "errors")
                  .find(std::string("No browser display: \"") + address +
                        "\" is not an address to listen on"),
              std::string::npos)
        << ReadFile(dir_ / "errors");
  }
}

// A viewer that stops reading: its socket fills, and the program still takes its input.
TEST_F(ScribbleInBrowser, AViewerThatStopsReadingHoldsNothingUp) {
  StartProgram();
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const int small = 4096;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(std::stoi(host_.substr(host_.find(':') + 1))));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  const std::string handshake = "GET /" + token_ + "/socket HTTP/1.1\r\nHost: " + host_ +
                                "\r\nOrigin: http://" + host_ +
                                "\r\nConnection: Upgrade\r\nUpgrade: websocket\r\n"
                                "Sec-WebSocket-Version: 13\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
  ASSERT_EQ(write(fd, handshake.data(), handshake.size()), static_cast<ssize_t>(handshake.size()));
  ASSERT_NE(Drain(fd, 5000).find("101"), std::string::npos);
  // Masked text frames (a zero mask) of what a page sends, and never a read again.
  auto send = [&](const std::string& text) {
    std::string frame = {
        static_cast<char>(0x81), static_cast<char>(0x80 | text.size()), 0, 0, 0, 0};
    frame += text;
    return write(fd, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size());
  };
  ASSERT_TRUE(send("d 1 0 0"));
  // Lines from corner to corner: large frames, more than the socket holds.
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(send(i % 2 == 0 ? "m 639 458" : "m 0 " + std::to_string(i % 450)));
  }
  ASSERT_TRUE(send("u 1 0 0"));
  ASSERT_TRUE(send("k KeyQ 0 0 113 q"));
  EXPECT_EQ(ExitStatus(kLongWait), 0) << ReadFile(dir_ / "errors");
  close(fd);
}

}  // namespace
}  // namespace karn::testing

// scribble's sessions recorded on the scripted display and replayed on another: at each key
// the replay's page matches the recorded digest, which is the page's own (a PPM of it as
// sha256sum reads it), and nothing is left over; a recording whose stroke was changed
// replays otherwise and says where.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/scribble/scribble.h"
#include "device/clock/clock_player.h"
#include "device/clock/clock_recorder.h"
#include "device/clock/program_clock.h"
#include "device/display/display_player.h"
#include "device/display/display_recorder.h"
#include "device/display/fake_display.h"
#include "lib/console/win32/window_keys.h"
#include "lib/graph/palette.h"
#include "tests/graph_window/graphics_fixture.h"
#include "tests/recording/replay_fixture.h"

namespace karn::testing {
namespace {

using device::DisplayEvent;
using device::DisplayEventKind;
using device::PointerButton;
namespace usage = device::usage;

using Events = std::vector<DisplayEvent>;

DisplayEvent Move(int x, int y) {
  return device::ScriptedPointer(DisplayEventKind::PointerMotion, x, y);
}
DisplayEvent Button(bool down, int x, int y, PointerButton button = PointerButton::Left) {
  return device::ScriptedPointer(down ? DisplayEventKind::ButtonDown : DisplayEventKind::ButtonUp,
                                 x, y, button);
}
DisplayEvent Key(bool down, uint16_t key, uint16_t modifiers = 0) {
  DisplayEvent event = device::ScriptedKey(down, key, modifiers);
  return event;
}
DisplayEvent Plain(DisplayEventKind kind) {
  return device::ScriptedEvent(kind);
}

struct Session {
  const char* name;
  std::vector<Events> waits;  // what comes at each wait of the program for input
};

// The page as the screen shows it (the palette's 6-bit levels times 4), as a binary PPM, and
// its SHA-256 as sha256sum gives it.
std::string ScreenshotDigest() {
  std::string ppm = "P6\n640 480\n255\n";
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const PaletteEntry& colour = CurrentPalette.entries[FrontPageAddress[y * Pitch + x]];
      ppm += static_cast<char>(colour.red * 4);
      ppm += static_cast<char>(colour.green * 4);
      ppm += static_cast<char>(colour.blue * 4);
    }
  }
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("karn_page_" + std::to_string(getpid()) + ".ppm");
  std::ofstream(file, std::ios::binary) << ppm;
  const std::string sum = RunShell("sha256sum " + file.string());
  std::filesystem::remove(file);
  return sum.substr(0, 64);
}

class ScribbleReplay : public GraphicsFixture, public ::testing::WithParamInterface<Session> {
 protected:
  // DirectDraw on the window manager's screen, as in the program: the page is presented on
  // the display, where the recorder and the player see it.
  void SetUp() override {
    GraphicsFixture::SetUp();
    win32::InstallDisplayDriver(nullptr);
  }

  void RunProgram() {
    // The window manager never forgets a class: the replay's start-up knows it is there.
    const bool registered = WindowClassRegistered;
    StartLibrary();
    WindowClassRegistered = WindowClassRegistered || registered;
    // A process of its own would start without the key codes the last run left unread.
    WindowKeyCount = 0;
    ResetMouseState();
    PointerPosition = LastPoint = {0, 0};
    RunScribble();
  }

  // Runs scribble on the scripted display with the session's input, recorded; answers the
  // recording's text, and keeps the digest of the page at each key press.
  std::string Record(const Session& session) {
    RecordingFile file("scribble");
    device::DisplayRecorder display(file.Writer(), display_);
    device::ClockRecorder programClock(file.Writer(), clock_);
    device::InstallDisplay(&display);
    device::InstallProgramClock(&programClock);
    size_t next = 0;
    display_.onWait = [&] {
      if (!GraphicsActive || next == session.waits.size()) return;
      for (const DisplayEvent& event : session.waits[next]) {
        if (event.kind == DisplayEventKind::KeyDown) keyPages_.push_back(ScreenshotDigest());
        display_.fake.Push(event);
      }
      ++next;
    };
    RunProgram();
    display_.onWait = nullptr;
    EXPECT_EQ(next, session.waits.size()) << "the program ended before its input did";
    return file.Finish(0);
  }

  // Replays a recording on another scripted display; answers what the end says.
  uint32_t Replay(const std::string& text, std::vector<std::string>& differences) {
    // The display objects the recorded run left behind go, as when a program ends.
    ReleaseDisplayObjects();
    DisplayObjectReady = false;
    RecordingFile file("scribble");
    std::unique_ptr<device::Recording> recording = file.Replay(text);
    device::DisplayPlayer display(*recording, &shown_);
    device::ClockPlayer programClock(*recording);
    device::InstallDisplay(&display);
    device::InstallProgramClock(&programClock);
    RunProgram();
    const uint32_t exitCode = recording->Finish(0);
    differences = recording->Differences();
    device::InstallProgramClock(nullptr);
    return exitCode;
  }

  void TearDown() override {
    device::InstallProgramClock(nullptr);
    GraphicsFixture::TearDown();
  }

  std::vector<std::string> keyPages_;
  device::FakeDisplay shown_;
};

TEST_P(ScribbleReplay, ComesToTheRecordedPageAtEveryKey) {
  const std::string text = Record(GetParam());
  // The recording's digests are of the page itself.
  std::vector<std::string> recordedPages;
  for (size_t at = text.find("\"p\", \"pixels "); at != std::string::npos;
       at = text.find("\"p\", \"pixels ", at + 1)) {
    recordedPages.push_back(text.substr(at + 13, 64));
  }
  EXPECT_EQ(recordedPages, keyPages_);
  ASSERT_FALSE(keyPages_.empty());

  std::vector<std::string> differences;
  EXPECT_EQ(Replay(text, differences), 0u);
  EXPECT_EQ(differences, std::vector<std::string>{});
  EXPECT_FALSE(shown_.frames.empty());  // the replay shows what it draws
}

const Events kQuit = {Key(true, usage::kQ), Key(false, usage::kQ)};

INSTANTIATE_TEST_SUITE_P(
    Sessions, ScribbleReplay,
    ::testing::Values(Session{"Stroke",
                              {{Move(100, 100)},
                               {Button(true, 100, 100)},
                               {Move(150, 100)},
                               {Move(150, 150), Move(151, 170)},
                               {Button(false, 151, 170)},
                               {Move(600, 10)},
                               kQuit}},
                      Session{"PickThenStroke",
                              {{Move(320, 470), Button(true, 320, 470)},
                               {Button(false, 320, 470)},
                               {Move(50, 50), Button(true, 50, 50)},
                               {Move(90, 60)},
                               {Move(90, 80)},
                               {Button(false, 90, 80)},
                               kQuit}},
                      Session{"Fill",
                              {{Move(100, 100), Button(true, 100, 100)},
                               {Move(140, 100)},
                               {Move(140, 140)},
                               {Move(100, 140)},
                               {Move(100, 100)},
                               {Button(false, 100, 100)},
                               {Move(320, 470), Button(true, 320, 470), Button(false, 320, 470)},
                               {Move(120, 120), Button(true, 120, 120, PointerButton::Right)},
                               {Button(false, 120, 120, PointerButton::Right)},
                               {Move(600, 10)},
                               kQuit}},
                      Session{"KeysWithoutCodesThenEsc",
                              {{Move(200, 200)},
                               {Key(true, usage::kLeftShift, device::kModShift)},
                               {Key(false, usage::kLeftShift)},
                               {Key(true, usage::kPageUp), Key(false, usage::kPageUp)},
                               {Key(true, usage::kEscape), Key(false, usage::kEscape)}}},
                      Session{"AltTabAwayAndBack",
                              {{Move(100, 100), Button(true, 100, 100)},
                               {Move(200, 100)},
                               {Move(200, 200)},
                               {Button(false, 200, 200)},
                               {Key(true, usage::kLeftAlt, device::kModAlt),
                                Key(true, usage::kTab, device::kModAlt),
                                Key(false, usage::kTab, device::kModAlt),
                                Plain(DisplayEventKind::FocusLost)},
                               {Key(false, usage::kLeftAlt), Plain(DisplayEventKind::FocusGained)},
                               {Move(300, 300), Button(true, 300, 300)},
                               {Move(350, 300)},
                               {Button(false, 350, 300)},
                               kQuit}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScribbleReplay, ARecordingWhoseStrokeWasChangedReplaysOtherwiseAndSaysWhere) {
  std::string text = Record(Session{"",
                                    {{Move(100, 100)},
                                     {Button(true, 100, 100)},
                                     {Move(150, 100)},
                                     {Move(150, 150)},
                                     {Button(false, 150, 150)},
                                     kQuit}});
  const size_t stroke = text.find("motion x=150 y=150");
  ASSERT_NE(stroke, std::string::npos) << text;
  text.replace(stroke, 18, "motion x=150 y=160");
  std::vector<std::string> differences;
  EXPECT_EQ(Replay(text, differences), device::kReplayDiffers);
  ASSERT_FALSE(differences.empty());
  EXPECT_EQ(differences[0].substr(0, 55),
            "the page at the 1st key press differs from the recorded");
}

}  // namespace
}  // namespace karn::testing

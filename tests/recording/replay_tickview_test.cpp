// tickview's sessions recorded on a fake terminal, clock and processor, and replayed on others:
// the same screen at every key and at the end, and nothing left over; a recording whose key
// was changed replays otherwise and says where.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/tickview/tickview.h"
#include "device/clock/clock_player.h"
#include "device/clock/clock_recorder.h"
#include "device/clock/program_clock.h"
#include "device/terminal/fake_terminal.h"
#include "device/terminal/terminal_player.h"
#include "device/terminal/terminal_recorder.h"
#include "lib/console/console.h"
#include "lib/timing/timing.h"
#include "platform/x86/processor_player.h"
#include "platform/x86/processor_recorder.h"
#include "tests/recording/replay_fixture.h"
#include "tests/timing/fake_machine.h"

namespace karn::testing {
namespace {

using namespace device;

// A fake terminal whose keys are typed at the display loop's passes: before the pass's look
// for a key (its WaitInput), the keys of that pass come.
class TypingTerminal final : public Terminal {
 public:
  explicit TypingTerminal(std::vector<std::pair<int, std::string>> keys) : keys_(std::move(keys)) {}
  CellScreen& Screen() override { return fake.Screen(); }
  void Refresh() override {}
  void Flush() override {}
  void Bell() override {}
  bool PeekEvent(InputEvent& event) override { return fake.PeekEvent(event); }
  bool ReadEvent(InputEvent& event, int32_t timeoutMs) override {
    return fake.ReadEvent(event, timeoutMs);
  }
  bool WaitInput(int32_t timeoutMs) override {
    ++passes_;
    for (const auto& [pass, bytes] : keys_) {
      if (pass == passes_) fake.PushBytes(bytes);
    }
    return fake.WaitInput(timeoutMs);
  }
  void CancelWait() override {}
  void SetMouseReporting(bool) override {}
  void Restore() override {}

  FakeTerminal fake;

 private:
  std::vector<std::pair<int, std::string>> keys_;
  int passes_ = 0;
};

struct Session {
  const char* name;
  std::vector<std::pair<int, std::string>> keys;  // pass, the bytes typed
};

class TickviewReplay : public FakeMachineTest, public ::testing::WithParamInterface<Session> {
 protected:
  void SetUp() override {
    FakeMachineTest::SetUp();
    // A 233 MHz processor with the time-stamp counter; every reading of the clock takes
    // 7 milliseconds, so that the timers run.
    MakeIntel(cpu, 6, 5, kTscFeature | kMmxFeature);
    clock.SetMilliseconds(5'000);
    clock.SetStepPerReading(7'000'000);
    cpu.FollowClock(clock, 233'000'000);
  }
  void TearDown() override {
    InstallTerminal(nullptr);
    InstallProgramClock(nullptr);
    FakeMachineTest::TearDown();
  }

  static void RunProgram() {
    StartConsoleModule();
    InitTimingLibrary();
    RunTickview();
  }

  // Runs tickview with the session's keys and records it; answers the recording's text and
  // the final screen.
  std::string Record(const Session& session, CellScreen& finalScreen) {
    RecordingFile file("tickview");
    TypingTerminal typing(session.keys);
    TerminalRecorder terminal(file.Writer(), typing);
    ClockRecorder programClock(file.Writer(), clock);
    x86::ProcessorRecorder processor(file.Writer(), cpu);
    InstallTerminal(&terminal);
    InstallProgramClock(&programClock);
    x86::InstallProcessor(&processor);
    RunProgram();
    finalScreen = typing.fake.Screen();
    return file.Finish(0);
  }

  // Replays a recording on a fake terminal with nothing typed, another clock and no
  // processor; answers what the end says.
  uint32_t Replay(const std::string& text, CellScreen& finalScreen,
                  std::vector<std::string>& differences) {
    RecordingFile file("tickview");
    std::unique_ptr<Recording> recording = file.Replay(text);
    std::unique_ptr<FakeTerminal> shown;
    TerminalPlayer terminal(*recording, [&](int columns, int rows) {
      shown = std::make_unique<FakeTerminal>(columns, rows);
      return shown.get();
    });
    ClockPlayer programClock(*recording);
    x86::ProcessorPlayer processor(*recording);
    clock.SetMilliseconds(999'000);  // the replay's own clock is another
    InstallTerminal(&terminal);
    InstallProgramClock(&programClock);
    x86::InstallProcessor(&processor);
    RunProgram();
    finalScreen = shown->Screen();
    const uint32_t exitCode = recording->Finish(0);
    differences = recording->Differences();
    return exitCode;
  }
};

TEST_P(TickviewReplay, ShowsTheRecordedScreensAndLeavesNothingOver) {
  CellScreen recorded;
  const std::string text = Record(GetParam(), recorded);
  CellScreen replayed;
  std::vector<std::string> differences;
  EXPECT_EQ(Replay(text, replayed, differences), 0u);
  EXPECT_EQ(differences, std::vector<std::string>{});
  EXPECT_EQ(replayed.Cells(), recorded.Cells());
  EXPECT_EQ(replayed.CursorRow(), recorded.CursorRow());
  // The run itself: the processor measured, the last line written.
  const auto row = [&](int number) {
    std::string text;
    for (int column = 0; column < recorded.Columns(); ++column) {
      text += static_cast<char>(recorded.At(column, number - 1).character);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(row(5), "CPU speed         : 233 Mhz");
  EXPECT_EQ(row(13).substr(0, 22), "Test performing time: ");
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, TickviewReplay,
    ::testing::Values(Session{"EscAtOnce", {{1, "\x1b"}}},
                      Session{"OneTwoAndEsc", {{4, "1"}, {9, "2"}, {12, "1"}, {15, "\x1b"}}},
                      Session{"OtherKeysAndAltN",
                              {{3, "x"}, {5, "\x1b[A"}, {7, "\x1bn"}, {11, "\x1b"}}},
                      Session{"KeysInOnePass", {{6, "12"}, {9, "\x1b"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TickviewReplay, ARecordingWhoseKeyWasChangedReplaysOtherwiseAndSaysWhere) {
  CellScreen recorded;
  std::string text = Record(Session{"", {{4, "1"}, {9, "2"}, {14, "\x1b"}}}, recorded);
  const size_t key = text.find("\"i\", \"2\"");
  ASSERT_NE(key, std::string::npos) << text;
  text.replace(key, 8, "\"i\", \"x\"");
  CellScreen replayed;
  std::vector<std::string> differences;
  EXPECT_EQ(Replay(text, replayed, differences), kReplayDiffers);
  ASSERT_FALSE(differences.empty());
  EXPECT_EQ(differences[0].substr(0, 48), "the screen at the 3rd input differs from the rec");
  EXPECT_NE(replayed.Cells(), recorded.Cells());
}

}  // namespace
}  // namespace karn::testing

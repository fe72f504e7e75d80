// tickview recorded and replayed end to end: sessions recorded in a real terminal (tmux)
// replay to the same screen and exit code in another terminal and without any; a replay at
// the recorded pace takes the recorded time; a recording holds no more than the input; a
// recording that is cut, corrupted or foreign is refused before anything is drawn, and one
// whose input was changed replays otherwise, says so and ends with 3.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/recording/scratch_folder.h"
#include "tests/support/processes.h"
#include "tests/support/tmux_window.h"
#include "tests/tickview/tickview_screen.h"

namespace karn::testing {
namespace {

using tickview::StartsWith;
using tickview::TickviewWindow;

constexpr double kLongWait = 30;

// What the user does in a session, in the terminal that runs tickview.
using Actions = std::function<void(TickviewWindow&)>;

struct Session {
  const char* name;
  Actions act;
};

// Waits until timer 1 (line 10) or 2 (line 11) shows at least `seconds`.
void WaitForTimer(TickviewWindow& window, int line, double seconds) {
  ASSERT_TRUE(WaitUntil([&] { return window.Timer(line) >= seconds; }, kLongWait))
      << window.ScreenText();
}

void EndWithEsc(TickviewWindow& window) {
  window.Keys("Escape");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, kLongWait)) << window.ScreenText();
}

const Session kSessions[] = {
    {"OneTwoAndEsc",
     [](TickviewWindow& window) {
       WaitForTimer(window, 10, 0.5);
       window.Keys("1");
       WaitForTimer(window, 10, 0.3);
       window.Keys("2");
       WaitForTimer(window, 11, 0.3);
       EndWithEsc(window);
     }},
    {"EscAtOnce",
     [](TickviewWindow& window) {
       ASSERT_TRUE(window.WaitForTimers());
       EndWithEsc(window);
     }},
    {"OtherKeysAndAltN",
     [](TickviewWindow& window) {
       WaitForTimer(window, 10, 0.3);
       window.Keys("x F1 Up Enter");
       WaitForTimer(window, 10, 0.6);
       window.Keys("M-n");
       WaitForTimer(window, 11, 0.9);
       EndWithEsc(window);
     }},
    {"AResizeMidway",
     [](TickviewWindow& window) {
       WaitForTimer(window, 10, 0.3);
       window.Resize(100, 30);
       window.Keys("1");
       WaitForTimer(window, 11, 0.8);
       window.Resize(80, 25);
       WaitForTimer(window, 11, 1.1);
       EndWithEsc(window);
     }},
};

class TickviewReplayEndToEnd : public ::testing::TestWithParam<Session> {
 protected:
  // Records the session in tmux; answers the final screen.
  std::vector<std::string> Record(const Session& session) {
    TickviewWindow window("KARN_RECORD=" + recording_ + " %s");
    EXPECT_TRUE(window.WaitForTimers()) << window.ScreenText();
    session.act(window);
    EXPECT_EQ(window.ExitCode(), "0");
    return window.Screen();
  }

  ScratchFolder folder_;
  std::string recording_ = folder_.File("session.cast");
};

TEST_P(TickviewReplayEndToEnd, ShowsTheRecordedScreenInATerminalAndWithoutOne) {
  {
    std::ofstream(recording_) << "an older file, readable by all\n";
    std::filesystem::permissions(recording_, std::filesystem::perms(0644));
  }
  const std::vector<std::string> recorded = Record(GetParam());
  struct stat info {};
  ASSERT_EQ(stat(recording_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);  // the user's own input, for the user alone

  // In another terminal, as fast as the program takes input.
  {
    TickviewWindow window("KARN_REPLAY=" + recording_ + " KARN_REPLAY_SPEED=0 %s 2>" +
                          folder_.File("errors"));
    ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, kLongWait)) << window.ScreenText();
    EXPECT_EQ(window.ExitCode(), "0") << ReadFile(folder_.File("errors"));
    EXPECT_EQ(ReadFile(folder_.File("errors")), "");
    EXPECT_EQ(window.Screen(), recorded);
  }
  // Without a terminal: the final screen as plain text.
  int status = 0;
  const std::string text =
      RunShell("KARN_REPLAY=" + recording_ + " KARN_REPLAY_SPEED=0 " + TICKVIEW_PROGRAM +
                   " </dev/null 2>" + folder_.File("errors"),
               status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(folder_.File("errors"));
  EXPECT_EQ(ReadFile(folder_.File("errors")), "");
  std::vector<std::string> lines;
  for (size_t begin = 0; begin < text.size();) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
    begin = end + 1;
  }
  lines.resize(recorded.size());
  EXPECT_EQ(lines, recorded);
}

INSTANTIATE_TEST_SUITE_P(Sessions, TickviewReplayEndToEnd, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TickviewReplayEndToEnd, AtTheRecordedPaceTakesTheRecordedTimeAndShowsTheTimersRun) {
  Record(Session{"", [](TickviewWindow& window) {
                   WaitForTimer(window, 10, 1.5);
                   EndWithEsc(window);
                 }});

  TickviewWindow window("KARN_REPLAY=" + recording_ + " %s");
  const auto replayStart = std::chrono::steady_clock::now();
  // The timers count on screen as they did: halfway they show what the run showed then.
  ASSERT_TRUE(
      WaitUntil([&] { return window.Line(10).size() > 30 && window.Timer(10) >= 0.7; }, kLongWait))
      << window.ScreenText();
  EXPECT_FALSE(window.Ended());
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, kLongWait)) << window.ScreenText();
  const double replaySeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - replayStart).count();
  EXPECT_EQ(window.ExitCode(), "0");
  // It waits for each reading of the clock until its recorded time: never sooner.
  EXPECT_GE(replaySeconds, 1.5 + 0.5);  // the timer's 1.5 s and the closing half second
}

TEST_F(TickviewReplayEndToEnd, TheRecordingHoldsTheInputAndNothingOfTheEnvironment) {
  TickviewWindow window("KARN_SECRET_SETTING=zebra-4711 KARN_RECORD=" + recording_ + " %s");
  ASSERT_TRUE(window.WaitForTimers());
  window.Keys("1");
  WaitForTimer(window, 11, 0.5);
  EndWithEsc(window);
  const std::string text = ReadFile(recording_);
  EXPECT_TRUE(StartsWith(text,
                         "{\"version\": 2, \"width\": 80, \"height\": 25, \"command\": "
                         "\"tickview\", \"karn_recording\": 1}\n"))
      << text.substr(0, 200);
  EXPECT_EQ(text.find("zebra-4711"), std::string::npos);
  EXPECT_EQ(text.find(TICKVIEW_PROGRAM), std::string::npos);  // the program's name only
  EXPECT_EQ(text.find(recording_), std::string::npos);
  EXPECT_EQ(text.find("\"env\""), std::string::npos);
  // The keys as asciicast keeps terminal input, and the end.
  EXPECT_NE(text.find(", \"i\", \"1\"]\n"), std::string::npos);
  EXPECT_NE(text.find(", \"i\", \"\\u001b\"]\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.rfind('[')).substr(text.substr(text.rfind('[')).find(',')),
            ", \"x\", \"0\"]\n");
}

// Ended from outside (Ctrl+C, a run-time error): the replay takes the recorded input, then
// ends as the recorded run ended, with the same screen and exit code.
TEST_F(TickviewReplayEndToEnd, ARunEndedByCtrlCReplaysToItsEndAndItsExitCode) {
  TickviewWindow window("KARN_RECORD=" + recording_ + " %s 2>/dev/null");
  ASSERT_TRUE(window.WaitForTimers()) << window.ScreenText();
  WaitForTimer(window, 10, 0.5);
  window.Keys("1");
  WaitForTimer(window, 10, 0.3);
  window.Keys("C-c");
  ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, kLongWait)) << window.ScreenText();
  ASSERT_EQ(window.ExitCode(), "4");  // run-time error 306
  int status = 0;
  RunShell("KARN_REPLAY=" + recording_ + " KARN_REPLAY_SPEED=0 " + TICKVIEW_PROGRAM +
               " </dev/null >/dev/null 2>" + folder_.File("errors"),
           status);
  EXPECT_EQ(WEXITSTATUS(status), 4);
  EXPECT_EQ(ReadFile(folder_.File("errors")), "");
}

// A recording that cannot be replayed: what goes wrong with it, and what tickview says.
struct Refused {
  const char* name;
  std::function<std::string(const std::string&)> spoil;  // from the recording's text
  std::string setting;                                   // besides KARN_REPLAY=FILE
  const char* says;
};

const Refused kRefused[] = {
    {"CutShort", [](const std::string& text) { return text.substr(0, text.size() * 2 / 3); }, "",
     "cannot be replayed: its last line is cut short: the recording is truncated."},
    {"CutAtALine", [](const std::string& text) { return text.substr(0, text.rfind('[')); }, "",
     "cannot be replayed: it ends before the recorded run did"},
    {"ACorruptedLine",
     [](const std::string& text) {
       std::string spoilt = text;
       spoilt.replace(spoilt.find("\"a\", \"screen 80 25\""), 19, "\"a\", \"screen 8x 25\"");
       return spoilt;
     },
     "", "cannot be replayed: line 2 is no answer of screen."},
    {"ForeignAsciicast",
     [](const std::string&) {
       return std::string(
           "{\"version\": 2, \"width\": 80, \"height\": 24, \"env\": {\"TERM\": "
           "\"xterm\"}}\n[0.1, \"o\", \"$ \\u001b[2J\"]\n");
     },
     "", "cannot be replayed: it is an asciicast recording, but not one made with KARN_RECORD."},
    {"AnotherProgramsRecording",
     [](const std::string& text) {
       std::string spoilt = text;
       spoilt.replace(spoilt.find("\"tickview\""), 10, "\"scribble\"");
       return spoilt;
     },
     "", "cannot be replayed: it is a recording of scribble, not of tickview."},
    {"ASpeedThatIsNone", [](const std::string& text) { return text; }, "KARN_REPLAY_SPEED=fast",
     "KARN_REPLAY_SPEED=fast: is no speed"},
};

TEST_F(TickviewReplayEndToEnd, ARecordingThatCannotBeReplayedIsRefusedBeforeAnythingIsDrawn) {
  Record(kSessions[1]);
  const std::string text = ReadFile(recording_);
  for (const Refused& refused : kRefused) {
    SCOPED_TRACE(refused.name);
    const std::string spoilt = folder_.File(std::string(refused.name) + ".cast");
    { std::ofstream(spoilt, std::ios::binary) << refused.spoil(text); }
    TickviewWindow window("echo before; KARN_REPLAY=" + spoilt + " " + refused.setting + " %s");
    ASSERT_TRUE(WaitUntil([&] { return window.Ended(); }, kLongWait)) << window.ScreenText();
    EXPECT_EQ(window.ExitCode(), "2");
    const std::string screen = window.ScreenText();
    EXPECT_TRUE(StartsWith(screen, "before\n")) << screen;  // nothing cleared, nothing drawn
    EXPECT_EQ(screen.find("Kel Timer Demo"), std::string::npos) << screen;
    // The message, as one line however the terminal wrapped it.
    const std::string said = window.Tmux("capture-pane -p -J -t main");
    EXPECT_NE(said.find(refused.says), std::string::npos) << said;
  }
}

// A recording that cannot be made is said at once, and the program does not run.
TEST_F(TickviewReplayEndToEnd, ARecordingThatCannotBeMadeIsSaidAndNothingRuns) {
  RunShell("mkfifo " + folder_.File("fifo"));
  const struct {
    std::string settings;
    std::string says;
  } cases[] = {
      {"KARN_RECORD=" + folder_.File("none/x.cast"),
       "KARN_RECORD=" + folder_.File("none/x.cast") +
           ": cannot be written: No such file or directory.\n"},
      {"KARN_RECORD=" + folder_.File("fifo"),  // a pipe that nobody reads
       "KARN_RECORD=" + folder_.File("fifo") + ": cannot be written: No such device or address.\n"},
      {"KARN_RECORD=" + recording_ + " KARN_REPLAY=" + recording_,
       "KARN_RECORD and KARN_REPLAY: are both set: a run records or replays, not both.\n"},
  };
  for (const auto& [settings, says] : cases) {
    int status = 0;
    const std::string shown = RunShell(
        settings + " " + TICKVIEW_PROGRAM + " </dev/null 2>" + folder_.File("errors"), status);
    EXPECT_EQ(WEXITSTATUS(status), 2) << settings;
    EXPECT_EQ(ReadFile(folder_.File("errors")), says);
    EXPECT_EQ(shown, "");  // no screen, not even the final one
  }
}

TEST_F(TickviewReplayEndToEnd, ARecordingWhoseKeyWasChangedSaysTheReplayDiffersAndEndsWith3) {
  Record(kSessions[0]);
  std::string text = ReadFile(recording_);
  const std::string two = ", \"i\", \"2\"]";
  const size_t key = text.find(two);
  ASSERT_NE(key, std::string::npos);
  text.replace(key, two.size(), ", \"i\", \"x\"]");
  std::ofstream(recording_, std::ios::binary | std::ios::trunc) << text;
  int status = 0;
  RunShell("KARN_REPLAY=" + recording_ + " KARN_REPLAY_SPEED=0 " + TICKVIEW_PROGRAM +
               " </dev/null >/dev/null 2>" + folder_.File("errors"),
           status);
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_TRUE(StartsWith(ReadFile(folder_.File("errors")),
                         "KARN_REPLAY=" + recording_ +
                             ": the replay differs from the recording: the screen at the 3rd "
                             "input differs from the recorded run's"))
      << ReadFile(folder_.File("errors"));
}

}  // namespace
}  // namespace karn::testing

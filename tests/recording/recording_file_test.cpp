// A recording's file: the lines a writer appends read back as they were written, and a file
// that is not a whole recording of the program refused with the reason.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "device/recording/recording.h"
#include "device/recording/recording_writer.h"
#include "tests/support/processes.h"

namespace karn::testing {
namespace {

using device::CastHeader;
using device::Recording;
using device::RecordingWriter;

// A recording written by a writer into a file of the test's own; its text.
std::string Written(const std::function<void(RecordingWriter&)>& write, uint32_t exitCode) {
  // mkstemp writes the file's real name over the X's, so the path has to be a writable array.
  char path[] = "/tmp/karn_recording_XXXXXX";
  const int fd = mkstemp(path);
  // ASSERT_GE returns without a value, so it does not compile in a function that answers a string.
  EXPECT_GE(fd, 0);
  // The size is left as CastHeader sets it up; the header line expected in the first test shows it
  // as 80 by 25.
  CastHeader header;
  header.command = "tickview";
  header.format = device::kRecordingFormat;
  {
    // The block destroys the writer before the file is read, so nothing its destructor does can
    // come after the read or the unlink.
    RecordingWriter writer(fd, path, header);
    write(writer);
    writer.Finish(exitCode);
  }
  const std::string text = ReadFile(path);
  unlink(path);
  return text;
}

// The lines of several streams are appended mixed, then taken stream by stream: each stream must
// keep its own order, whatever stood between its lines.
TEST(RecordingFile, WhatIsAppendedReadsBackStreamByStream) {
  // Data a JSON string must escape: quotes, backslashes, control characters, and UTF-8.
  const std::string awkward = "\"\\\x01\x1b[A\x7f\xc3\xa4 \xe2\x86\x90";
  const std::string text = Written(
      [&](RecordingWriter& writer) {
        writer.Append("n", "3");
        writer.Append("i", awkward);
        writer.Append("a", "desktop 1024 768");
        writer.Append("c", "clock 12 3:4");
        writer.Append("i", "2");
        writer.Append("a", "desktop 640 480");
        writer.Append("p", "cells abc");
      },
      4);
  // The whole first line is compared, newline included, so a change of field order or spacing
  // fails here.
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "{\"version\": 2, \"width\": 80, \"height\": 25, \"command\": \"tickview\", "
            "\"karn_recording\": 1}\n");
  Recording recording("test.cast");
  std::string why;
  ASSERT_TRUE(recording.Load(text, "tickview", why)) << why << "\n" << text;
  EXPECT_EQ(recording.RecordedExitCode(), 4u);

  // The terminal stream joins two codes, n and i, in file order: "3", the awkward text, "2". The
  // code stays with each line to tell them apart.
  const auto terminal = recording.Take("terminal");
  ASSERT_EQ(terminal.size(), 3u);
  EXPECT_EQ(terminal[0].code, 'n');
  EXPECT_EQ(terminal[0].data, "3");
  EXPECT_EQ(terminal[1].data, awkward);
  EXPECT_EQ(terminal[2].data, "2");
  EXPECT_EQ(terminal[2].number, 6u);  // the header is line 1
  // Here a stream is named by its code and the first word of the data; that word is cut off what
  // comes back, so "desktop 1024 768" gives "1024 768".
  const auto desktop = recording.Take("a desktop");
  ASSERT_EQ(desktop.size(), 2u);
  EXPECT_EQ(desktop[0].data, "1024 768");
  EXPECT_EQ(desktop[1].data, "640 480");
  EXPECT_EQ(recording.Take("c clock").front().data, "12 3:4");
  EXPECT_EQ(recording.Take("p cells").front().data, "abc");
  // A stream with no lines gives an empty list, not a failure.
  EXPECT_TRUE(recording.Take("display").empty());
  // With every stream taken and the same exit code, Finish hands that code back and notes no
  // difference.
  EXPECT_EQ(recording.Finish(4), 4u);
  EXPECT_TRUE(recording.Differences().empty());
}

struct Broken {
  // Also the name of the test case, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::string text;
  const char* why;  // a part of the reason
};

const std::string kHeader =
    "{\"version\": 2, \"width\": 80, \"height\": 25, \"command\": \"tickview\", "
    "\"karn_recording\": 1}\n";
// The line that ends a recording: code x, with the exit code as its data, here 0.
const std::string kEnd = "[1.0, \"x\", \"0\"]\n";

class BrokenRecording : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenRecording, IsRefusedWithTheReason) {
  Recording recording("test.cast");
  std::string why;
  EXPECT_FALSE(recording.Load(GetParam().text, "tickview", why));
  EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenRecording,
    ::testing::Values(
        Broken{"Empty", "", "it is empty"},
        Broken{"NoJson", "hello\n" + kEnd, "its first line is no asciicast header"},
        Broken{"AsciicastVersion1", "{\"version\": 1, \"width\": 80, \"height\": 24}\n",
               "not in asciicast version 2"},
        Broken{"ForeignAsciicast",
               "{\"version\": 2, \"width\": 80, \"height\": 24}\n[0.5, \"o\", \"$ ls\"]\n",
               "an asciicast recording, but not one made with KARN_RECORD"},
        Broken{"NewerFormat",
               "{\"version\": 2, \"width\": 80, \"height\": 25, \"command\": \"tickview\", "
               "\"karn_recording\": 9}\n" +
                   kEnd,
               "a newer recording format (9; this program reads 1)"},
        Broken{"OtherProgram",
               "{\"version\": 2, \"width\": 80, \"height\": 25, \"command\": \"scribble\", "
               "\"karn_recording\": 1}\n" +
                   kEnd,
               "a recording of scribble, not of tickview"},
        Broken{"ControlCharactersOfTheFileShown",
               "{\"version\": 2, \"width\": 80, \"height\": 25, \"command\": "
               "\"\\u001b[2Jx\", \"karn_recording\": 1}\n" +
                   kEnd,
               "a recording of ^[[2Jx, not"},
        Broken{"CutInALine", kHeader + "[0.1, \"i\", \"1\"]\n[0.2, \"i\"",
               "its last line is cut short"},
        Broken{"CutAtALineEnd", kHeader + "[0.1, \"i\", \"1\"]\n",
               "it ends before the recorded run did"},
        Broken{"LineNoEvent", kHeader + "{\"i\": 1}\n" + kEnd, "line 2 is no event"},
        Broken{"LineNoJson", kHeader + "[0.1, \"i\", \"1\"\n" + kEnd, "line 2 is no JSON"},
        Broken{"UnknownCode", kHeader + "[0.1, \"o\", \"hello\"]\n" + kEnd,
               "line 2 has the code \"o\", which is none of a recording's"},
        Broken{"BackInTime", kHeader + "[0.5, \"i\", \"1\"]\n[0.2, \"i\", \"2\"]\n" + kEnd,
               "line 3 goes back in time"},
        Broken{"NegativeTime", kHeader + "[-1, \"i\", \"1\"]\n" + kEnd, "line 2 has no time"},
        Broken{"AfterTheEnd", kHeader + kEnd + "[1.5, \"i\", \"1\"]\n",
               "line 3 follows the end of the recorded run"},
        Broken{"ExitCodeNoNumber", kHeader + "[1.0, \"x\", \"zero\"]\n",
               "line 2 gives no exit code"},
        Broken{"AnswerWithoutCall", kHeader + "[0.1, \"a\", \" 1\"]\n" + kEnd,
               "line 2 names no call"}),
    [](const ::testing::TestParamInfo<Broken>& info) { return std::string(info.param.name); });

// Differences come in a fixed order: those noted during the replay, then answers nobody took, then
// the exit code.
TEST(RecordingFile, TheEndTellsWhatTheReplayDidOtherwise) {
  Recording recording("test.cast");
  std::string why;
  ASSERT_TRUE(recording.Load(
      kHeader + "[0.1, \"a\", \"desktop 640 480\"]\n" + "[0.2, \"d\", \"0 quit\"]\n" + kEnd,
      "tickview", why))
      << why;
  recording.Take("a desktop");  // taken: what it holds is the taker's
  recording.NoteDifference("the page at the 1st key press differs");
  // Neither 255 nor the recorded 0 comes back: once anything differs, the answer is
  // kReplayDiffers.
  EXPECT_EQ(recording.Finish(255), device::kReplayDiffers);
  ASSERT_EQ(recording.Differences().size(), 3u);
  EXPECT_EQ(recording.Differences()[0], "the page at the 1st key press differs");
  EXPECT_EQ(recording.Differences()[1],
            "the replay never asked for the 1 answers of display (from line 3)");
  EXPECT_EQ(recording.Differences()[2], "it exited with 255 where the recorded run exited with 0");
}

// GoogleTest runs suites whose names end in DeathTest before the others.
TEST(RecordingFileDeathTest, ALineAPlayerCannotReadRefusesTheReplayWith2) {
  // The name holds an escape character, which the message must show as ^[ and not send to the
  // terminal.
  Recording recording("dir/\x1b[2Jtest.cast");
  std::string why;
  // Load takes this line although x is no reading: it does not check what a stream's data means,
  // so that is left to whoever takes the line.
  ASSERT_TRUE(recording.Load(kHeader + "[0.1, \"c\", \"clock x\"]\n" + kEnd, "tickview", why));
  const device::RecordedLine line = recording.Take("c clock").front();
  // The statement runs in a child process, since Refuse ends the process. The pattern is anchored
  // at both ends, so the child may write nothing else to stderr.
  EXPECT_EXIT(recording.Refuse(line, "holds no readings of the clock"),
              ::testing::ExitedWithCode(2),
              "^KARN_REPLAY=dir/\\^\\[\\[2Jtest.cast: cannot be replayed: line 2 holds no "
              "readings of the clock.\n$");
}

}  // namespace
}  // namespace karn::testing

#pragma once
// The replay side of a session: a recording read whole and checked before any device uses
// it, its lines sorted into the streams that the devices' players take, the pace of the
// replay, and what the replay did otherwise than the recorded run.
//
// The streams: "terminal" (codes i, n, e), "display" (d), and one per counter, answer and
// screen, named by the code and the line's first word ("c clock", "a desktop", "p cells").

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "device/recording/cast_lines.h"

namespace device {

struct RecordedLine {
  double time = 0;
  char code = 0;
  std::string data;   // for c, a and p what follows the first word
  size_t number = 0;  // the line's number in the file
};

class Recording {
 public:
  // `name` names the file in messages (KARN_REPLAY=...).
  explicit Recording(std::string name);

  // Reads a recording of `program`; false with the reason when it cannot be replayed
  // (truncated, corrupted, foreign, of another program).
  bool Load(std::string_view text, std::string_view program, std::string& why);

  const CastHeader& Header() const { return header_; }
  const std::string& Name() const { return name_; }
  uint32_t RecordedExitCode() const { return exitCode_; }

  // Takes the lines of a stream, in order (none when the recording holds none).
  std::deque<RecordedLine> Take(const std::string& stream);

  // The replay's speed against the recorded run's: 1 as recorded, 0 as fast as the program
  // takes input.
  void SetSpeed(double speed) { speed_ = speed; }
  double Speed() const { return speed_; }
  // Waits until the replay has come as far as `seconds` into the recording, at its speed.
  // `wait` waits for up to the milliseconds it is given (by default a sleep), so that a
  // player can look after its host meanwhile.
  void Pace(double seconds, const std::function<void(uint32_t)>& wait = {});

  // The replay did otherwise than the recorded run; the first difference is told at the end.
  void NoteDifference(const std::string& what);
  // A check of the end: it notes what the replay left unread or did otherwise. What the check
  // uses must outlive Finish (a player is never destroyed in a program).
  void AddEndCheck(std::function<void()> check);

  // The end: runs the checks, looks for streams nobody took and compares the exit code.
  // Answers the code the process ends with: its own when the replay did as the recorded run,
  // else kReplayDiffers, after saying on the error stream how it differed. Once.
  uint32_t Finish(uint32_t exitCode);

  // A line of a stream that a player cannot read: the replay is refused as if the file had
  // failed its first reading (kRecordingRefused); nothing has been drawn from it.
  [[noreturn]] void Refuse(const RecordedLine& line, const std::string& why);

  // A device is asked for input beyond the recording: the replay ends here as the recorded
  // run ended, with its exit code (a run that was ended from outside, by a signal, took no
  // more input).
  [[noreturn]] void EndOfInput();

  // What Finish found, for tests: the differences noted, in order.
  const std::vector<std::string>& Differences() const { return differences_; }

 private:
  bool AddLine(const CastEvent& event, size_t number, std::string& why);

  std::string name_;
  CastHeader header_;
  std::map<std::string, std::deque<RecordedLine>> streams_;
  uint32_t exitCode_ = 0;
  double speed_ = 1;
  uint64_t startNs_ = 0;
  std::mutex mutex_;
  std::vector<std::function<void()>> endChecks_;
  std::vector<std::string> differences_;
  bool finished_ = false;
};

// Says on the error stream that a setting ("KARN_REPLAY=FILE") cannot be used and why, and
// ends the process with kRecordingRefused.
[[noreturn]] void RefuseSession(const std::string& setting, const std::string& why);

// "1st", "2nd", "3rd", "4th", ...: the place of an input in a difference.
std::string Ordinal(uint64_t n);

// Exit codes of a recorded or replayed program besides its own.
constexpr uint32_t kRecordingRefused = 2;  // no recording could be made, or this one replayed
constexpr uint32_t kReplayDiffers = 3;     // the replay did otherwise than the recorded run

}  // namespace device

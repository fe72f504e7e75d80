#pragma once
// A terminal that reads slowly: a pseudo-terminal whose master side is read at a fixed rate
// into a terminal emulator (libvterm), which answers what the program on it asks as a
// terminal would, after a delay on its way back where asked (a link with latency), or not at
// all. The program runs with the slave side as its controlling terminal.

#include <sys/types.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace karn::testing {

struct SlowTerminalSettings {
  std::string program;
  double bytesPerSecond = 500;
  int columns = 80;
  int rows = 25;
  std::vector<std::string> environment = {};  // NAME=VALUE sets, NAME= removes
  double answerDelaySeconds = 0;              // how long an answer is on its way back
  bool answers = true;                        // false: the terminal answers nothing
};

struct CellColours {
  uint8_t foreground[3];
  uint8_t background[3];
};

// Whether nothing waits to be read on the terminal's side `slave` (held with HoldSlave), as the
// shell would find it after the program: switches it to raw mode to look.
bool NothingWaitsForTheShell(int slave);

class SlowTerminal {
 public:
  explicit SlowTerminal(const SlowTerminalSettings& settings);
  ~SlowTerminal();
  SlowTerminal(const SlowTerminal&) = delete;
  SlowTerminal& operator=(const SlowTerminal&) = delete;

  void Start();

  // Reads at the terminal's rate for `seconds`.
  void Run(double seconds);
  // Reads at the terminal's rate until `done` holds or `seconds` passed; answers `done`.
  template <typename Done>
  bool RunUntil(Done done, double seconds) {
    const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(seconds));
    while (Clock::now() < until) {
      ReadAtRate();
      if (done()) return true;
      usleep(20'000);
    }
    return done();
  }

  // Writes bytes on the master side, as a user typing or pointing in the terminal.
  void Type(const std::string& bytes);

  // The text of a row (0-based), trailing blanks dropped.
  std::string Line(int row);
  // The colours of a cell (0-based) in RGB.
  CellColours Colours(int row, int column);

  // Waits for the program to end, reading on (or, without `reading`, as a terminal that
  // stopped reading); answers its wait status, -1 when it did not.
  int EndStatus(double seconds, bool reading = true);

  // The slave side, held open by the test so that what the terminal sends after the program
  // ended stays there to be looked at.
  int HoldSlave();

  void Signal(int signal);
  pid_t Pid() const { return pid_; }
  // The master side, for what the test asks of it.
  int Master() const { return master_; }

  double SecondsRunning() const;
  uint64_t BytesRead() const { return read_; }

 private:
  using Clock = std::chrono::steady_clock;

  static void Answer(const char* bytes, size_t count, void* user);
  void ReadAtRate();
  // Sends the answers whose delay has passed.
  void SendDueAnswers();

  SlowTerminalSettings settings_;
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point start_;
  uint64_t read_ = 0;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  struct Delayed {
    Clock::time_point due;
    std::string bytes;
  };
  std::vector<Delayed> answers_;
};

}  // namespace karn::testing

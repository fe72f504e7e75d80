#pragma once
// A real terminal for end-to-end tests: a tmux server of its own with one window running a
// program; the server ends with the test process. When the program ends, its exit code and the
// terminal's settings (stty -a) are kept in files and the window stays, so a test can read the
// final screen.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/processes.h"

namespace karn::testing {

// Whether `stty -a` output holds the setting word (e.g. "icanon", "-echo").
bool HasSetting(const std::string& settings, const std::string& word);

// The settings of a terminal in cooked mode: line editing, echo, signals, CR to LF.
void ExpectCookedMode(const std::string& settings);

class TmuxWindow {
 public:
  TmuxWindow(const std::string& program, int columns, int rows);
  ~TmuxWindow();
  TmuxWindow(const TmuxWindow&) = delete;
  TmuxWindow& operator=(const TmuxWindow&) = delete;

  // Runs a tmux command on this window's server and answers its output.
  std::string Tmux(const std::string& arguments);

  // The screen's lines as tmux shows them (trailing blanks dropped), `rows` of them.
  std::vector<std::string> Screen();
  std::string ScreenText();
  // Line `number`, counted from 1.
  std::string Line(int number);
  // Whether a line of the screen is `line` (trailing blanks ignored).
  bool Shows(std::string line);

  void Keys(const std::string& keys);
  // "x y visible" of the cursor, 0-based, with a line end.
  std::string Cursor();

  // The program's process (the child of the window's shell), 0 when it is not running.
  int ProgramPid();
  // The program's state letter from /proc (R, S, T for stopped, ...); '?' without one.
  char ProcessState();
  // Sends a signal to the program ("TSTP", "CONT", "USR1", ...).
  void Signal(const std::string& name);
  // The settings of the window's terminal now (stty -a on its device).
  std::string CurrentSettings();
  // Writes bytes straight to the window's terminal, as another process sharing it would.
  void WriteToTerminal(const std::string& printfFormat);
  void Resize(int columns, int rows);

  bool Ended();
  std::string ExitCode();
  std::string TerminalSettings();

 private:
  pid_t server_ = -1;
  std::string socket_;
  std::filesystem::path dir_;
  int rows_;
};

}  // namespace karn::testing

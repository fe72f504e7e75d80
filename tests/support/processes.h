#pragma once
// What tests need of the host to run things: waiting for a condition, shell commands, files,
// pseudo-terminals and processes of their own that end with the test.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace karn::testing {

// Asks `done` until it holds, for up to `seconds`: at once, then every few milliseconds,
// backing off to every 50 ms. Answers its last result.
bool WaitUntil(const std::function<bool()>& done, double seconds);

// Runs a shell command and answers what it printed on standard output; `status` gets its
// wait status (as pclose gives it).
std::string RunShell(const std::string& command, int& status);
std::string RunShell(const std::string& command);

std::string ReadFile(const std::filesystem::path& path);

// What a descriptor has to read: waits up to `firstMs` for the first bytes, then goes on
// while more come within `quietMs`.
std::string Drain(int fd, int firstMs = 20, int quietMs = 5);

// A pseudo-terminal pair of the given size; both sides close with it.
class PseudoTerminal {
 public:
  explicit PseudoTerminal(int columns = 80, int rows = 25);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Writes bytes on the master side, as a user typing in the terminal.
  void Type(const std::string& bytes);

  int master = -1;
  int slave = -1;
};

// Starts a program (looked up in PATH) in a process group of its own, with descriptors 1, 2,
// 3 and 0 taken from `output`, `errors`, `extraFd` and `input` where those are not -1, and
// the environment changed by `environment` (NAME=VALUE sets, NAME= removes). The process is
// killed when the test process ends, however it ends. -1 when it could not be started.
pid_t StartProcess(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {}, int output = -1,
                   int errors = -1, int extraFd = -1, int input = -1);

// Ends a process started by StartProcess and reaps it: SIGTERM to its group, SIGKILL to the
// group when it has not ended within two seconds, and to what is left of the group after.
void StopProcess(pid_t pid);

// For a child just forked by a test: it is killed when the test process (`testProcess`, the
// pid before the fork) ends, also when that has already happened.
void EndWithTheTestProcess(pid_t testProcess);

}  // namespace karn::testing

#include "tests/support/processes.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace karn::testing {

bool WaitUntil(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  auto pause = std::chrono::milliseconds(1);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
  return done();
}

std::string RunShell(const std::string& command, int& status) {
  std::string output;
  status = -1;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  status = pclose(pipe);
  return output;
}

std::string RunShell(const std::string& command) {
  int status;
  return RunShell(command, status);
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Drain(int fd, int firstMs, int quietMs) {
  std::string out;
  pollfd in{fd, POLLIN, 0};
  while (poll(&in, 1, out.empty() ? firstMs : quietMs) > 0) {
    char buffer[65536];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

PseudoTerminal::PseudoTerminal(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
}

PseudoTerminal::~PseudoTerminal() {
  if (master >= 0) close(master);
  if (slave >= 0) close(slave);
}

void PseudoTerminal::Type(const std::string& bytes) {
  ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

void EndWithTheTestProcess(pid_t testProcess) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != testProcess) _exit(127);
}

pid_t StartProcess(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, int output, int errors, int extraFd,
                   int input) {
  auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    if (std::none_of(environment.begin(), environment.end(),
                     [&](const std::string& given) { return name(given) == name(entry); })) {
      variables.push_back(entry);
    }
  }
  for (const std::string& given : environment) {
    if (given.back() != '=') variables.push_back(given);
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const pid_t testProcess = getpid();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    setpgid(0, 0);
    EndWithTheTestProcess(testProcess);
    if (output >= 0) dup2(output, 1);
    if (errors >= 0) dup2(errors, 2);
    if (extraFd >= 0) dup2(extraFd, 3);
    if (input >= 0) dup2(input, 0);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  setpgid(pid, pid);  // also here, so that the group exists before the parent signals it
  return pid;
}

void StopProcess(pid_t pid) {
  if (pid <= 0) return;
  // The group leader is only looked at, not reaped, until the group has been killed: its
  // number stays taken meanwhile, so the group cannot be another one's.
  auto ended = [pid] {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
  };
  kill(-pid, SIGTERM);
  WaitUntil(ended, 2);
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace karn::testing

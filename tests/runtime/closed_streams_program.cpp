// A program started with standard descriptors closed (their numbers are its arguments). It
// ends with 0 when each of them still fails as a closed descriptor does (EBADF) and a file it
// opens takes none of their numbers, with 100 + n when descriptor n does not fail so, and with
// 1 when the file takes a standard number.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "lib/runtime/exit_chain.h"
#include "lib/runtime/startup.h"

namespace karn {
extern const bool IsConsoleProgram = true;
}

int main(int argc, char** argv) {
  karn::StartRuntime();
  for (int i = 1; i < argc; ++i) {
    const int fd = std::atoi(argv[i]);
    char byte = 'x';
    const ssize_t n = fd == STDIN_FILENO ? read(fd, &byte, 1) : write(fd, &byte, 1);
    if (n >= 0 || errno != EBADF) karn::Halt(100 + fd);
  }
  const int file = open("/dev/null", O_RDONLY);
  karn::Halt(file > STDERR_FILENO ? 0 : 1);
}

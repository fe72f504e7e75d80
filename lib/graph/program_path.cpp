#include "lib/graph/program_path.h"

#include "platform/win32/kernel32.h"

namespace karn {
namespace {
char programPath[4096] = {};
}  // namespace

void RecordProgramPath() {
  win32::GetModuleFileNameA(nullptr, programPath, sizeof programPath);
}

const char* ProgramPath() {
  return programPath;
}

}  // namespace karn

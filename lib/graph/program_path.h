#pragma once
// The full path of the program's executable, as the system reports it at start-up: the
// title of the graphics window.

namespace karn {

void RecordProgramPath();
const char* ProgramPath();

}  // namespace karn

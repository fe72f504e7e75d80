#pragma once
// The graphics library's side of the window path of the key test and key wait: the thread's
// message queue (PeekMessageA, TranslateMessage, DispatchMessageA, WaitMessage) put into
// ThreadMessageQueue, and the program's path kept for the window title.

namespace karn {

// ThreadMessageQueue gets the user32 message calls.
void InstallMessagePump();

// The full path of the executable, as the system reports it at start-up.
void RecordProgramPath();
const char* ProgramPath();

}  // namespace karn

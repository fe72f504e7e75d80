#pragma once
// Entry into the end of the process, shared by halt and run-time errors.

namespace karn {

// Called first by Halt and by a run-time error. Holds the asynchronous signals (an end in
// progress is not interrupted by Ctrl+C), and lets one thread only go on: a thread that
// arrives while another thread is ending the process waits for the process to end.
void EnterProcessEnd();

}  // namespace karn

#pragma once
// Job control and window-size changes, for the device that holds the terminal.
//
// The hooks run inside the signal handler, on whichever thread the signal interrupted, so
// they do only what is safe there.

namespace device {

using JobControlHook = void (*)();

// SIGTSTP runs `stop` (which gives the terminal back) and then stops the process; SIGCONT,
// also after an uncatchable SIGSTOP, runs `resume`. A SIGTSTP that is ignored stays ignored.
void OnStopAndContinue(JobControlHook stop, JobControlHook resume);

// SIGWINCH runs `changed`.
void OnWindowSizeChange(JobControlHook changed);

}  // namespace device

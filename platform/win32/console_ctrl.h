#pragma once
// kernel32 console control handlers.
//
// Ctrl+C and Ctrl+Break reach a console program as control events: from the terminal as the
// signals its Ctrl+C and Ctrl+\ raise (SIGINT, SIGQUIT), or from GenerateConsoleCtrlEvent.
// SIGTERM and SIGHUP are the console being closed (CTRL_CLOSE_EVENT): the handlers run,
// and then the process ends whatever they answer, as it does on Windows. So is a terminal
// that went away, which raises SIGHUP. A signal the process was started with ignored
// (nohup, trap '') stays ignored.
// Each event is handled on a thread of its own, apart from the program's threads: the
// handlers run there, the one added last first, until one answers TRUE. When none does, the
// process ends as Windows ends it, with exit code STATUS_CONTROL_C_EXIT (0xC000013A; a host
// process shows its low byte, 58), after the shutdown hooks have given the terminal back.
// The signals are taken over when the host console is set up, the first handler is added or
// the first event generated, whichever comes first: by the console itself, or by another
// owner that the flavour chose (SetControlSignalOwner), which hands them on.

#include "platform/win32/types.h"

namespace win32 {

using PHANDLER_ROUTINE = BOOL (*)(DWORD controlType);

constexpr DWORD CTRL_C_EVENT = 0;
constexpr DWORD CTRL_BREAK_EVENT = 1;
constexpr DWORD CTRL_CLOSE_EVENT = 2;
constexpr DWORD STATUS_CONTROL_C_EXIT = 0xC000013A;

// Adds (`add` TRUE) or removes a handler. A null handler with `add` TRUE makes the process
// ignore Ctrl+C (not Ctrl+Break); with FALSE it stops ignoring it. Removing a handler that
// is not there fails with ERROR_INVALID_PARAMETER.
BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add);

// Raises an event for the process's console (the process group is not looked at).
BOOL GenerateConsoleCtrlEvent(DWORD controlEvent, DWORD processGroupId);

// Takes the signals over now (the host console does so when it is set up).
void StartConsoleControlEvents();

// Who catches SIGINT, SIGQUIT, SIGTERM and SIGHUP. One owner, chosen by the flavour before
// the signals are taken over: the console (the default) catches them itself; another owner
// (a window system that must see them as well) catches them and passes each one on with
// RaiseControlEventForSignal, and the console installs no handler of its own.
enum class ControlSignalOwner { kConsole, kOther };
void SetControlSignalOwner(ControlSignalOwner owner);

// Raises the control event that a host signal stands for (SIGINT: CTRL_C_EVENT, SIGQUIT:
// CTRL_BREAK_EVENT, SIGTERM and SIGHUP: CTRL_CLOSE_EVENT). Safe in a signal handler.
void RaiseControlEventForSignal(int signal);

}  // namespace win32

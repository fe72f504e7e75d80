#pragma once
// The X connection under an SDL window (apart, as the X headers define names like None):
// its descriptor, what Xlib does when it fails, and whether the server still answers.

struct SDL_Window;

namespace device {

// The descriptor of the window's X server connection; -1 when the window is not on X11. The
// connection is kept for X11ServerAnswers.
int X11ConnectionOf(SDL_Window* window);

// Called with a description of what failed. A lost connection (the server ended, or closed
// the connection) is `lost`, and the handler must not return then; after a protocol error
// (a request the server refused) the program may go on.
using X11FailureHandler = void (*)(const char* what, bool lost);

// Xlib's handlers for a lost connection and for protocol errors, which would print Xlib's own
// message and end the process with 1, give the failure to `handler` instead.
void CatchX11Failures(X11FailureHandler handler);

// Whether the server of the connection kept by X11ConnectionOf answers a request within the
// bound; true when no connection is kept. A stopped server answers nothing, and every call
// that waits on it (a window's destruction, the connection's close) would wait for ever.
bool X11ServerAnswers(int milliseconds);

// Asks the window manager to show the window, not yet mapped, full screen when it is mapped
// (the window's _NET_WM_STATE holds _NET_WM_STATE_FULLSCREEN). False when the window is not
// on X11.
bool AskFullScreenWhenMapped(SDL_Window* window);

// The connection is closed: nothing is kept.
void ForgetX11Connection();

}  // namespace device

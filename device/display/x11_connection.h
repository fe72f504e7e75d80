#pragma once
// The X connection under an SDL window (apart, as the X headers define names like None):
// its descriptor and what Xlib does when it fails.

struct SDL_Window;

namespace device {

// The descriptor of the window's X server connection; -1 when the window is not on X11.
int X11ConnectionOf(SDL_Window* window);

// Called with a description of what failed. A lost connection (the server ended, or closed
// the connection) is `lost`, and the handler must not return then; after a protocol error
// (a request the server refused) the program may go on.
using X11FailureHandler = void (*)(const char* what, bool lost);

// Xlib's handlers for a lost connection and for protocol errors, which would print Xlib's own
// message and end the process with 1, give the failure to `handler` instead.
void CatchX11Failures(X11FailureHandler handler);

}  // namespace device

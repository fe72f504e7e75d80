#pragma once
// The X input focus where no window manager hands it out: the program's window and the
// host's dialogs (apart, as the X headers define names like None).

struct SDL_Window;

namespace device {

// Whether the window is on X11 and no window manager announces itself on its screen.
bool X11WithoutWindowManager(SDL_Window* window);
// Whether the X input focus is on no window: none, the pointer's root, or the root window
// (which hands keys to whatever window the pointer is over); false off X11.
bool X11FocusOnNoWindow(SDL_Window* window);

// Where no window manager runs to give it, gives the X input focus to the first top-level
// window named `name` that shows on the screen DISPLAY names (a dialog of the host's), in
// the background, on a connection of its own; off X11 nothing.
void X11FocusWindowOnceShown(const char* name);
// Ends that wait, the dialog answered or not.
void X11StopFocusingWindow();

}  // namespace device

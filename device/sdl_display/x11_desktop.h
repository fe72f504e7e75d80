#pragma once
// What a window manager would do on X11 where none runs: the input focus for the program's
// window and the host's dialogs, the window over the whole screen when the screen's size
// changes (apart, as the X headers define names like None).

struct SDL_Window;
union SDL_Event;

namespace device {

// Whether the window is on X11 and no window manager announces itself on its screen.
bool X11WithoutWindowManager(SDL_Window* window);
// Whether the X input focus is on no window: none, the pointer's root, or the root window
// (which hands keys to whatever window the pointer is over); false off X11.
bool X11FocusOnNoWindow(SDL_Window* window);

// Where no window manager runs to give it, gives the X input focus to the top-level window
// named `name` once it shows on the screen DISPLAY names (a dialog of the host's), and again
// whenever it loses it, in the background, on a connection of its own; off X11 nothing.
void X11FocusWindowOnceShown(const char* name);
// Ends that, the dialog answered.
void X11StopFocusingWindow();

// The X window under an SDL window; 0 off X11.
unsigned long X11WindowIdOf(SDL_Window* window);
// Takes the window off the screen (unmaps it) on a connection of its own, without a call into
// SDL or Xlib's connection of SDL's: for a way out that interrupted one of them.
void X11HideWindowFromOutside(unsigned long window);

// Asks the X server for the size changes of the window's screen; they come as SDL's
// system events (which this enables).
void X11WatchScreenSize(SDL_Window* window);
// The screen's new size, when the event is a size change of the window's screen.
bool X11ScreenSizeChange(const SDL_Event& event, SDL_Window* window, int& width, int& height);
// Puts the window over the whole screen of that size, at its origin.
void X11CoverScreen(SDL_Window* window, int width, int height);

// Asks the window manager to show the mapped window full screen (an EWMH state request):
// after another client mapped it again, the manager having dropped the state when the window
// was withdrawn; or `anew`, state dropped and asked again, so that the manager fits it to a
// screen of another size. Nothing off X11.
void X11AskFullScreen(SDL_Window* window, bool anew);

}  // namespace device

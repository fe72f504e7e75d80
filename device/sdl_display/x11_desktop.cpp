/*
 * Does the work of a window manager where none runs, and talks to one where it does. Functions
 * given an SDL window go through SDL's Xlib connection; the focus thread and
 * X11HideWindowFromOutside open xcb connections of their own, so they don't depend on the state of
 * SDL's. The focus thread shares only the counter focusWait with the rest: it runs while the
 * counter still has the value it was started with. Screen size changes take two steps:
 * X11WatchScreenSize asks for them, then X11ScreenSizeChange picks them out of SDL's events.
 */
#include "device/sdl_display/x11_desktop.h"

#include "device/sdl_display/x11_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace device {
namespace {

// Each wait for a window to focus has its number; a wait ends when the number moves on.
std::atomic<unsigned> focusWait{0};

// A property of a window as bytes; empty when it has none or the window went.
std::string Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                     xcb_atom_t type) {
  // The length counts units of 4 bytes, so at most 1024 bytes are read; a longer value comes back
  // cut.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 256), nullptr);
  if (reply == nullptr) return {};
  std::string value(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<size_t>(xcb_get_property_value_length(reply)));
  free(reply);
  return value;
}

// The 1 asks for an existing atom only: a name no client has used yet gives XCB_ATOM_NONE instead
// of being created on the server.
xcb_atom_t InternedAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  if (reply == nullptr) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  free(reply);
  return atom;
}

// The shown top-level window named `name`; XCB_WINDOW_NONE while there is none.
xcb_window_t ShownWindowNamed(xcb_connection_t* connection, xcb_window_t root,
                              const std::string& name) {
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
  if (tree == nullptr) return XCB_WINDOW_NONE;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  const int count = xcb_query_tree_children_length(tree);
  xcb_window_t found = XCB_WINDOW_NONE;
  // The server lists children from bottom to top, so counting down finds the upper one of two
  // windows with the same name.
  for (int i = count - 1; i >= 0 && found == XCB_WINDOW_NONE; --i) {  // the top one first
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, children[i]), nullptr);
    // Attributes are null when the window was destroyed after the tree was read; such a window is
    // passed over.
    const bool shown = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    if (shown &&
        Property(connection, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY) == name) {
      found = children[i];
    }
  }
  free(tree);
  return found;
}

xcb_window_t FocusWindow(xcb_connection_t* connection) {
  xcb_get_input_focus_reply_t* reply =
      xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
  if (reply == nullptr) return XCB_WINDOW_NONE;
  const xcb_window_t focus = reply->focus;
  free(reply);
  return focus;
}

// Runs on a detached thread, which is why it takes the name by value: the caller's string may be
// gone. It polls every 20 ms until the counter leaves `wait` or its connection fails, and does not
// loop at all when a window manager runs.
void FocusWindowOnceShown(std::string name, unsigned wait) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  // xcb_connect returns an object even when it fails, which must still be released with
  // xcb_disconnect.
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return;
  }
  xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Steps to the screen DISPLAY names: for ":0.1" the number is 1, one step. The test on rem keeps
  // the iterator on the last screen.
  for (int i = 0; i < screenNumber && screen.rem > 1; ++i) xcb_screen_next(&screen);
  const xcb_window_t root = screen.data->root;
  const xcb_atom_t check = InternedAtom(connection, "_NET_SUPPORTING_WM_CHECK");
  const bool windowManager =
      check != XCB_ATOM_NONE && !Property(connection, root, check, XCB_ATOM_WINDOW).empty();
  // The focus can go again as the dialog settles (it maps, then is raised and drawn): it is
  // given back until the dialog is answered.
  while (!windowManager && focusWait.load() == wait && xcb_connection_has_error(connection) == 0) {
    const xcb_window_t window = ShownWindowNamed(connection, root, name);
    if (window != XCB_WINDOW_NONE && FocusWindow(connection) != window) {
      // Sent only when the focus is elsewhere, so a dialog that already has it gets no further
      // focus events. Should the window go later, the focus falls back to the pointer's root.
      xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
      xcb_flush(connection);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  xcb_disconnect(connection);
}

}  // namespace

void X11FocusWindowOnceShown(const char* name) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') return;
  // Not joined: a server that stopped answering must not hold the program's way out.
  std::thread(FocusWindowOnceShown, std::string(name), focusWait.load()).detach();
}

void X11StopFocusingWindow() {
  // Moves past every wait begun so far: one started at 3 reads 4 at its next check and ends. With
  // none running it does no harm.
  focusWait.fetch_add(1);
}

unsigned long X11WindowIdOf(SDL_Window* window) {
  return X11WindowOf(window).window;
}

void X11HideWindowFromOutside(unsigned long window) {
  if (window == 0) return;
  // A fresh connection shares no lock or buffer with SDL's, which the interrupted code may have
  // left half used.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) == 0) {
    xcb_unmap_window(connection, static_cast<xcb_window_t>(window));
    // The answer to a request after it: the window is off the screen before the dialog comes.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }
  xcb_disconnect(connection);
}

bool X11WithoutWindowManager(SDL_Window* window) {
  const X11Window x11 = X11WindowAndRootOf(window);
  if (x11.display == nullptr) return false;
  // A window manager names its check window on the root window.
  const Atom check = XInternAtom(x11.display, "_NET_SUPPORTING_WM_CHECK", True);
  // The atom is looked up without creating it, so None means that no client on this server ever
  // used the name, and thus that no manager announced itself.
  if (check == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* value = nullptr;
  const int status = XGetWindowProperty(x11.display, x11.root, check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &remaining, &value);
  if (value != nullptr) XFree(value);
  // A property that is missing has type None and count 0; one of another type gives that type and
  // no items. Both count as no manager, as does a failed request.
  return status != Success || type != XA_WINDOW || count == 0;
}

bool X11FocusOnNoWindow(SDL_Window* window) {
  const X11Window x11 = X11WindowAndRootOf(window);
  if (x11.display == nullptr) return false;
  Window focus = None;
  int revertTo = 0;
  XGetInputFocus(x11.display, &focus, &revertTo);
  return focus == None || focus == PointerRoot || focus == x11.root;
}

void X11WatchScreenSize(SDL_Window* window) {
  const X11Window x11 = X11WindowAndRootOf(window);
  if (x11.display == nullptr) return;
  XWindowAttributes root;
  if (XGetWindowAttributes(x11.display, x11.root, &root) == 0) return;
  // Added to what SDL already asks of the root window: a client has one mask per window.
  XSelectInput(x11.display, x11.root, root.your_event_mask | StructureNotifyMask);
  // SDL drops raw system events by default, so without this the root's size changes would never
  // reach X11ScreenSizeChange.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool X11ScreenSizeChange(const SDL_Event& event, SDL_Window* window, int& width, int& height) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != ConfigureNotify) return false;
  const X11Window x11 = X11WindowAndRootOf(window);
  // The program's own window sends ConfigureNotify too; only the root's tells the screen's size.
  // On false, width and height stay as they were.
  if (x11.display == nullptr || x.xconfigure.window != x11.root) return false;
  width = x.xconfigure.width;
  height = x.xconfigure.height;
  return true;
}

void X11CoverScreen(SDL_Window* window, int width, int height) {
  const X11Window x11 = X11WindowAndRootOf(window);
  // X refuses a window of width or height 0, and a negative one would turn huge as unsigned.
  if (x11.display == nullptr || width <= 0 || height <= 0) return;
  XMoveResizeWindow(x11.display, x11.window, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  XFlush(x11.display);
}

void X11AskFullScreen(SDL_Window* window, bool anew) {
  const X11Window x11 = X11WindowAndRootOf(window);
  if (x11.display == nullptr) return;
  const Atom state = XInternAtom(x11.display, "_NET_WM_STATE", False);
  const Atom fullScreen = XInternAtom(x11.display, "_NET_WM_STATE_FULLSCREEN", False);
  // Once a window is mapped, its state is the manager's to change, so writing the property as
  // before mapping would not do: the wish goes as a message to the root, with the masks by which a
  // manager receives it.
  auto request = [&](long action) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x11.window;
    event.xclient.message_type = state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = action;  // 0 remove, 1 add
    event.xclient.data.l[1] = static_cast<long>(fullScreen);
    event.xclient.data.l[3] = 1;  // from an application
    XSendEvent(x11.display, x11.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
  };
  // Adding a state the window already has may change nothing, so it is removed first; X keeps the
  // order of the two messages.
  if (anew) request(0);
  request(1);
  XFlush(x11.display);
}

}  // namespace device

/*
 * Judges a window by the system SDL names for it; a failed query counts as not shown.
 */
#include "device/sdl_display/shown_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace device {

bool WindowIsShownSomewhere(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem != SDL_SYSWM_UNKNOWN;
}

}  // namespace device

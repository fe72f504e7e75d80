#include "device/display/x11_connection.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace device {

int X11ConnectionOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return -1;
  }
  return ConnectionNumber(info.info.x11.display);
}

}  // namespace device

// An SDL2 program that does what scribble does on screen, written plainly, as the reference
// the window figures are compared against: a borderless window over the whole desktop, a
// 640 x 480 page of 8-bit pixels through a 256-colour palette, a colour band along the
// bottom, lines drawn with the left button held (plain Bresenham), a 16 x 16 pointer drawn
// with exclusive or at every motion. It presents at most 60 frames a second and only after a
// change, and sleeps in SDL_WaitEventTimeout otherwise. Any key ends it.
//
//   minimal_sdl surface          the whole page converted into the window surface, scaled by
//                                the largest whole factor, SDL_UpdateWindowSurface: the
//                                naive reference, which sends the whole window every frame
//   minimal_sdl surface-changed  the same work as scribble: only the rectangle that changed
//                                since the last frame (pointer, stroke) converted, scaled
//                                and sent (SDL_UpdateWindowSurfaceRects)
//   minimal_sdl texture          a streaming ARGB texture drawn by SDL's default renderer at
//                                a logical size of 640 x 480, the whole page every frame
//   minimal_sdl texture-changed  the texture with only the changed rectangle converted

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBandHeight = 20;

std::array<uint8_t, kWidth * kHeight> page{};
std::array<uint32_t, 256> palette{};
std::array<uint8_t, 16 * 16> arrow{};

SDL_Window* window = nullptr;
bool throughSurface = true;
bool changedOnly = false;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

// Where the page lies in the window surface.
int scale = 1;
int left = 0;
int top = 0;

void MakePalette() {
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t red = i;
    const uint32_t green = (i * 5) & 0xFF;
    const uint32_t blue = 255 - i;
    palette[i] = i == 0 ? 0xFF000000u : 0xFF000000u | red << 16 | green << 8 | blue;
  }
  palette[15] = 0xFFFFFFFFu;
}

// scribble's arrow, in colour 15.
void MakeArrow() {
  static const char* const rows[16] = {
      "#############...", "############....", "###########.....", "##########......",
      "#########.......", "##########......", "###########.....", "############....",
      "####.########...", "###...########..", "##.....########.", "##......########",
      "#........#######", "..........#####.", "...........###..", "............#...",
  };
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) arrow[y * 16 + x] = rows[y][x] == '#' ? 15 : 0;
  }
}

// What changed since the last frame, in page pixels (x2, y2 exclusive).
struct Dirty {
  int x1 = kWidth, y1 = kHeight, x2 = 0, y2 = 0;
  bool Empty() const { return x1 >= x2 || y1 >= y2; }
  void Add(int left, int top, int right, int bottom) {
    x1 = std::max(0, std::min(x1, left));
    y1 = std::max(0, std::min(y1, top));
    x2 = std::min(kWidth, std::max(x2, right));
    y2 = std::min(kHeight, std::max(y2, bottom));
  }
} dirty;

void DrawBand() {
  dirty.Add(0, 0, kWidth, kHeight);
  for (int x = 0; x < kWidth; ++x) {
    const auto colour = static_cast<uint8_t>(x * 255 / (kWidth - 1));
    for (int y = kHeight - kBandHeight - 1; y < kHeight; ++y) page[y * kWidth + x] = colour;
  }
}

void XorPointer(int x, int y) {
  dirty.Add(x, y, x + 16, y + 16);
  for (int row = 0; row < 16 && y + row < kHeight; ++row) {
    for (int column = 0; column < 16 && x + column < kWidth; ++column) {
      page[(y + row) * kWidth + x + column] ^= arrow[row * 16 + column];
    }
  }
}

void Plot(int x, int y) {
  if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) page[y * kWidth + x] = 15;
}

void Line(int x0, int y0, int x1, int y1) {
  dirty.Add(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1);
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Plot(x0, y0);
    if (x0 == x1 && y0 == y1) return;
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x0 += sx;
    }
    if (doubled <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void PlaceInSurface(const SDL_Surface* surface) {
  scale = std::max(1, std::min(surface->w / kWidth, surface->h / kHeight));
  left = (surface->w - kWidth * scale) / 2;
  top = (surface->h - kHeight * scale) / 2;
}

// The page's rectangle `from` converted into rows of 32-bit pixels, each repeated `scale`
// times across and down.
void ConvertScaled(const Dirty& from, uint32_t* to, int pitch, int factor) {
  for (int y = from.y1; y < from.y2; ++y) {
    uint32_t* row = to + (y - from.y1) * factor * pitch;
    const uint8_t* pixels = page.data() + y * kWidth;
    for (int x = from.x1; x < from.x2; ++x) {
      const uint32_t pixel = palette[pixels[x]];
      for (int copy = 0; copy < factor; ++copy) row[(x - from.x1) * factor + copy] = pixel;
    }
    for (int copy = 1; copy < factor; ++copy) {
      std::memcpy(row + copy * pitch, row, sizeof(uint32_t) * (from.x2 - from.x1) * factor);
    }
  }
}

void PresentThroughSurface(const Dirty& region) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return;
  PlaceInSurface(surface);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const int pitch = surface->pitch / 4;
  uint32_t* origin = static_cast<uint32_t*>(surface->pixels) + (top + region.y1 * scale) * pitch +
                     left + region.x1 * scale;
  ConvertScaled(region, origin, pitch, scale);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (changedOnly) {
    const SDL_Rect sent{left + region.x1 * scale, top + region.y1 * scale,
                        (region.x2 - region.x1) * scale, (region.y2 - region.y1) * scale};
    SDL_UpdateWindowSurfaceRects(window, &sent, 1);
  } else {
    SDL_UpdateWindowSurface(window);
  }
}

void PresentThroughTexture(const Dirty& region) {
  void* pixels = nullptr;
  int pitch = 0;
  const SDL_Rect rect{region.x1, region.y1, region.x2 - region.x1, region.y2 - region.y1};
  if (SDL_LockTexture(texture, &rect, &pixels, &pitch) != 0) return;
  ConvertScaled(region, static_cast<uint32_t*>(pixels), pitch / 4, 1);
  SDL_UnlockTexture(texture);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

// The naive modes convert and send the whole page every frame.
void Present() {
  Dirty region = dirty;
  if (!changedOnly) region = Dirty{0, 0, kWidth, kHeight};
  dirty = Dirty{};
  if (region.Empty()) return;
  if (throughSurface) {
    PresentThroughSurface(region);
  } else {
    PresentThroughTexture(region);
  }
}

// A window position in page pixels: the renderer's logical size converts events already.
void ToPage(int& x, int& y) {
  if (throughSurface) {
    x = (x - left) / scale;
    y = (y - top) / scale;
  }
  x = std::clamp(x, 0, kWidth - 1);
  y = std::clamp(y, 0, kHeight - kBandHeight - 2);
}

bool Open() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  SDL_DisplayMode desktop{};
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return false;
  window = SDL_CreateWindow("minimal_sdl", 0, 0, desktop.w, desktop.h, SDL_WINDOW_BORDERLESS);
  if (window == nullptr) return false;
  SDL_ShowCursor(SDL_DISABLE);
  if (throughSurface) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr || surface->format->BytesPerPixel != 4) return false;
    PlaceInSurface(surface);
    return true;
  }
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return false;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::fprintf(stderr, "minimal_sdl: renderer %s\n", info.name);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              kWidth, kHeight);
  return texture != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const char* const modes[] = {"surface", "surface-changed", "texture", "texture-changed"};
  int mode = 0;
  while (mode < 4 && (argc != 2 || std::strcmp(argv[1], modes[mode]) != 0)) ++mode;
  if (mode == 4) {
    std::fprintf(stderr, "usage: minimal_sdl surface|surface-changed|texture|texture-changed\n");
    return 2;
  }
  throughSurface = mode < 2;
  changedOnly = mode % 2 == 1;
  if (!Open()) {
    std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
    return 1;
  }
  MakePalette();
  MakeArrow();
  DrawBand();
  int pointerX = 0;
  int pointerY = 0;
  XorPointer(pointerX, pointerY);
  bool buttonHeld = false;
  bool changed = true;
  const double frameTicks = static_cast<double>(SDL_GetPerformanceFrequency()) / 60;
  const double ticksPerMillisecond = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000;
  double lastFrame = -frameTicks;
  for (;;) {
    int timeout = -1;
    if (changed) {
      const auto now = static_cast<double>(SDL_GetPerformanceCounter());
      if (now >= lastFrame + frameTicks) {
        Present();
        lastFrame = now;
        changed = false;
      } else {
        timeout = static_cast<int>(std::ceil((lastFrame + frameTicks - now) / ticksPerMillisecond));
      }
    }
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, timeout)) continue;
    do {
      switch (event.type) {
        case SDL_QUIT:
        case SDL_KEYDOWN:
          SDL_Quit();
          return 0;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (event.button.button == SDL_BUTTON_LEFT) {
            buttonHeld = event.type == SDL_MOUSEBUTTONDOWN;
          }
          break;
        case SDL_MOUSEMOTION: {
          int x = event.motion.x;
          int y = event.motion.y;
          ToPage(x, y);
          XorPointer(pointerX, pointerY);
          if (buttonHeld) Line(pointerX, pointerY, x, y);
          pointerX = x;
          pointerY = y;
          XorPointer(pointerX, pointerY);
          changed = true;
          break;
        }
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            dirty.Add(0, 0, kWidth, kHeight);
            changed = true;
          }
          break;
        default:
          break;
      }
    } while (SDL_PollEvent(&event));
  }
}

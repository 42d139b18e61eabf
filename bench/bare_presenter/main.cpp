// The least a presenter can do, to weigh the window against: every timer tick (18.2 Hz) a
// changing 320 x 200 indexed picture is converted through a palette and nearest-scaled onto
// the whole window surface, which is handed to the display whole. Same SDL, same surface path
// (no renderer) as the show's window. Lean on purpose: columns are looked up, not divided for,
// and an output row that shows the same picture row as the one above is copied from it, so
// the window is weighed against the least, not against a slow loop.
// Usage: quillex-bare-presenter [WIDTH HEIGHT SECONDS]   (default 960 720 83)
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr double kTickMs = 1000.0 * 65536 / 1193182;  // the PC's timer, 18.2 Hz

// A picture that moves everywhere: diagonal bands drifting by a pixel a tick.
void Paint(std::vector<uint8_t>& picture, int tick) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      picture[size_t(y) * kWidth + x] = static_cast<uint8_t>((x + y + tick) & 0xFF);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int width = argc > 2 ? std::atoi(argv[1]) : 960;
  const int height = argc > 2 ? std::atoi(argv[2]) : 720;
  const double seconds = argc > 3 ? std::atof(argv[3]) : 83.0;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "quillex-bare-presenter: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare presenter", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (window == nullptr) {
    std::fprintf(stderr, "quillex-bare-presenter: %s\n", SDL_GetError());
    return 1;
  }
  std::array<uint32_t, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[i] = uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t((i * 3) & 0xFF);
  }
  std::vector<uint8_t> picture(size_t{kWidth} * kHeight);
  std::vector<int> columnOf;  // the picture column each window column shows
  const Uint64 start = SDL_GetTicks64();
  for (int tick = 0;; ++tick) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) tick = -1;
    }
    const Uint64 now = SDL_GetTicks64();
    if (tick < 0 || now - start >= Uint64(seconds * 1000)) break;
    Paint(picture, tick);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) break;
    if (static_cast<int>(columnOf.size()) != surface->w) {
      columnOf.resize(static_cast<size_t>(surface->w));
      for (int x = 0; x < surface->w; ++x) columnOf[size_t(x)] = x * kWidth / surface->w;
    }
    SDL_LockSurface(surface);
    const uint32_t* above = nullptr;
    int aboveSource = -1;
    for (int y = 0; y < surface->h; ++y) {
      const int sourceRow = y * kHeight / surface->h;
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                              size_t(y) * surface->pitch);
      if (sourceRow == aboveSource) {
        std::memcpy(out, above, size_t(surface->w) * 4);
        continue;
      }
      const uint8_t* source = &picture[size_t(sourceRow) * kWidth];
      for (int x = 0; x < surface->w; ++x) out[x] = palette[source[columnOf[size_t(x)]]];
      above = out;
      aboveSource = sourceRow;
    }
    SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window);
    const auto next = start + static_cast<Uint64>((tick + 1) * kTickMs);
    const Uint64 after = SDL_GetTicks64();
    if (next > after) SDL_Delay(static_cast<Uint32>(next - after));
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

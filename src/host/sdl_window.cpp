#include "host/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "host/scan_out.h"
#include "host/sdl_scan_codes.h"

namespace quillex::host {
namespace {

constexpr int kAspectWidth = 320;
constexpr int kAspectHeight = 240;
// New pictures and the end of the show wake the loop at once through the mailbox's waker; the
// timeout is only a safety net, so it can be long.
constexpr int kIdleWaitMs = 200;

int DefaultScale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  const int scale = std::min(usable.w * 9 / 10 / kAspectWidth, usable.h * 9 / 10 / kAspectHeight);
  return std::max(scale, 1);
}

// The largest 4:3 rectangle in the output, snapped to a whole multiple of 320 x 240 when that
// gives up little, so pixels stay even; centred, the rest black.
SDL_Rect PictureRect(int outputWidth, int outputHeight) {
  int width = std::min(outputWidth, outputHeight * kAspectWidth / kAspectHeight);
  const int whole = width / kAspectWidth;
  if (whole >= 1 && whole * kAspectWidth * 10 >= width * 9) width = whole * kAspectWidth;
  const int height = width * kAspectHeight / kAspectWidth;
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

// Black around the picture.
void FillBorders(SDL_Surface* surface, const SDL_Rect& picture) {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const SDL_Rect borders[] = {
      {0, 0, surface->w, picture.y},
      {0, picture.y + picture.h, surface->w, surface->h - picture.y - picture.h},
      {0, picture.y, picture.x, picture.h},
      {picture.x + picture.w, picture.y, surface->w - picture.x - picture.w, picture.h},
  };
  for (const SDL_Rect& border : borders) {
    if (border.w > 0 && border.h > 0) SDL_FillRect(surface, &border, black);
  }
}

}  // namespace

void PictureMailbox::Publish(const Picture& picture) {
  const std::lock_guard lock(mutex_);
  picture_ = picture;
  ++serial_;
  // Under the lock, so that once SetWaker(nullptr) returns no waker is still running.
  if (waker_) waker_();
}

bool PictureMailbox::TakeIfNewer(Picture& out, uint64_t& serial) const {
  const std::lock_guard lock(mutex_);
  if (serial_ == serial) return false;
  out = picture_;
  serial = serial_;
  return true;
}

void PictureMailbox::Wake() {
  const std::lock_guard lock(mutex_);
  if (waker_) waker_();
}

void PictureMailbox::SetWaker(std::function<void()> waker) {
  const std::lock_guard lock(mutex_);
  waker_ = std::move(waker);
}

SdlWindow::~SdlWindow() {
  Close();
}

std::string SdlWindow::Open(int scale, bool fullscreen) {
  Close();
  // The picture is scaled here, straight into the window's own surface: no renderer, no GPU
  // context, the least CPU whether or not there is a GPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no display: ") + SDL_GetError();
  sdlStarted_ = true;
  // Without a display SDL may quietly choose a driver that shows nothing.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if (name.empty() || name == "offscreen" || name == "dummy") {
    Close();
    return "no display (video driver '" + std::string(name) + "')";
  }
  if (scale <= 0) scale = DefaultScale();
  const Uint32 flags =
      SDL_WINDOW_RESIZABLE | (fullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : Uint32{0});
  window_ = SDL_CreateWindow("Quillex", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kAspectWidth * scale, kAspectHeight * scale, flags);
  if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
    std::string why = std::string("no window: ") + SDL_GetError();
    Close();
    return why;
  }
  SDL_SetWindowMinimumSize(window_, kAspectWidth, kAspectHeight);
  wakeEvent_ = SDL_RegisterEvents(1);
  // Black until the first picture arrives.
  memory_.assign(65536, 0);
  Present();
  return "";
}

void SdlWindow::Run(PictureMailbox& mailbox, const WindowEvents& events,
                    const std::function<bool()>& stop) {
  if (window_ == nullptr) return;
  mailbox.SetWaker([this] {
    if (wakePending_.exchange(true)) return;
    SDL_Event wake{};
    wake.type = wakeEvent_;
    SDL_PushEvent(&wake);
  });
  auto picture = std::make_unique<Picture>();
  uint64_t serial = 0;
  bool redraw = false;
  const auto handle = [&](const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        if (events.closeRequested) events.closeRequested();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          redraw = true;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && rightHeld_) {
          rightHeld_ = false;
          if (events.rightButton) events.rightButton(false);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const SDL_Scancode key = event.key.keysym.scancode;
        const bool release = event.type == SDL_KEYUP;
        // Alt+Enter belongs to the window; the release of that Enter is not the show's either.
        if (key == SDL_SCANCODE_RETURN && !release && (event.key.keysym.mod & KMOD_ALT)) {
          if (event.key.repeat == 0) ToggleFullscreen();
          swallowEnterRelease_ = true;
          break;
        }
        if (key == SDL_SCANCODE_RETURN && release && swallowEnterRelease_) {
          swallowEnterRelease_ = false;
          break;
        }
        if (events.key) {
          for (const uint8_t byte : ScanCodeBytes(key, release)) events.key(byte);
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_RIGHT) {
          rightHeld_ = event.type == SDL_MOUSEBUTTONDOWN;
          if (events.rightButton) events.rightButton(rightHeld_);
        }
        break;
      default:
        if (event.type == wakeEvent_) wakePending_ = false;
        break;
    }
  };
  while (!stop()) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kIdleWaitMs) != 0) {
      handle(event);
      while (SDL_PollEvent(&event) != 0) handle(event);
    }
    if (mailbox.TakeIfNewer(*picture, serial)) {
      Show(*picture);
      redraw = true;
    }
    if (redraw) {
      Present();
      redraw = false;
    }
  }
  mailbox.SetWaker(nullptr);
}

void SdlWindow::Close() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  sdlStarted_ = false;
}

void SdlWindow::Show(const Picture& picture) {
  // The picture holds the 64,000 bytes the show draws; the rest of the 64 KB block is only
  // ever scanned out with register 09h below 1, which the show never sets.
  memory_.resize(65536);
  std::copy(picture.pixels.begin(), picture.pixels.end(), memory_.begin());
  dac6_ = picture.dac6;
  maxScanLine_ = picture.maxScanLine;
  textMode_ = picture.textMode;
}

// Scans the picture out straight into the letterboxed 4:3 rectangle of the window surface:
// each window row shows scan line (y * 400 / height), each scan line the pixel row that
// register 09h puts there; colours go through a table made from the DAC, nearest neighbour.
void SdlWindow::Present() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || SDL_MUSTLOCK(surface) || surface->format->BytesPerPixel != 4) return;
  const SDL_Rect target = PictureRect(surface->w, surface->h);
  if (target.w <= 0 || target.h <= 0) return;
  FillBorders(surface, target);
  std::array<uint32_t, 256> colours{};
  for (int i = 0; i < 256; ++i) {
    const uint8_t* rgb = &dac6_[static_cast<size_t>(i) * 3];
    colours[i] = SDL_MapRGB(surface->format, Dac6To8(rgb[0]), Dac6To8(rgb[1]), Dac6To8(rgb[2]));
  }
  const uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
  columns_.resize(target.w);
  for (int x = 0; x < target.w; ++x) columns_[x] = x * ScanWidth / target.w;
  const int linesPerRow = (maxScanLine_ & 31) + 1;
  auto* const pixels = static_cast<uint8_t*>(surface->pixels);
  const uint32_t* previous = nullptr;
  long previousRow = -1;
  for (int y = 0; y < target.h; ++y) {
    auto* row =
        reinterpret_cast<uint32_t*>(pixels + size_t(target.y + y) * surface->pitch) + target.x;
    const long pictureRow = textMode_ ? -2 : long{y} * ScanLines / target.h / linesPerRow;
    // Rows repeat (register 09h, the scaling): a row like the last is copied, not rebuilt.
    if (previous != nullptr && pictureRow == previousRow) {
      std::copy_n(previous, target.w, row);
    } else if (textMode_) {
      std::fill_n(row, target.w, black);
    } else {
      const uint16_t start = static_cast<uint16_t>(pictureRow * ScanWidth);
      if (target.w % ScanWidth == 0) {
        // A whole multiple: each pixel is simply repeated.
        const int repeat = target.w / ScanWidth;
        uint32_t* out = row;
        for (int x = 0; x < ScanWidth; ++x) {
          const uint32_t colour = colours[memory_[static_cast<uint16_t>(start + x)]];
          for (int j = 0; j < repeat; ++j) *out++ = colour;
        }
      } else {
        for (int x = 0; x < target.w; ++x) {
          row[x] = colours[memory_[static_cast<uint16_t>(start + columns_[x])]];
        }
      }
    }
    previous = row;
    previousRow = pictureRow;
  }
  SDL_UpdateWindowSurface(window_);
}

void SdlWindow::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? Uint32{0} : Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
}

}  // namespace quillex::host

#include "host/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "host/scan_out.h"
#include "host/sdl_scan_codes.h"

namespace quillex::host {
namespace {

constexpr int kAspectWidth = 320;
constexpr int kAspectHeight = 240;
// Long enough to cost nothing while idle, short enough that stop() is noticed promptly;
// new pictures wake the loop at once through the mailbox's waker.
constexpr int kIdleWaitMs = 20;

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

}  // namespace

void PictureMailbox::Publish(const Picture& picture) {
  std::function<void()> waker;
  {
    const std::lock_guard lock(mutex_);
    picture_ = picture;
    ++serial_;
    waker = waker_;
  }
  if (waker) waker();
}

bool PictureMailbox::TakeIfNewer(Picture& out, uint64_t& serial) const {
  const std::lock_guard lock(mutex_);
  if (serial_ == serial) return false;
  out = picture_;
  serial = serial_;
  return true;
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
  // Pixels stay square blocks; the software renderer costs least where there is no GPU, and
  // a picture changes at most 70 times a second, so a GPU buys little.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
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
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (fullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : Uint32{0});
  window_ = SDL_CreateWindow("Quillex", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kAspectWidth * scale, kAspectHeight * scale, flags);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 ScanWidth, ScanLines);
  }
  if (texture_ == nullptr) {
    std::string why = std::string("no window: ") + SDL_GetError();
    Close();
    return why;
  }
  SDL_SetWindowMinimumSize(window_, kAspectWidth, kAspectHeight);
  wakeEvent_ = SDL_RegisterEvents(1);
  // A black window until the first picture arrives.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return "";
}

void SdlWindow::Run(PictureMailbox& mailbox, const WindowEvents& events,
                    const std::function<bool()>& stop) {
  if (texture_ == nullptr) return;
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
        if (event.key.keysym.scancode == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
          if (event.key.repeat == 0) ToggleFullscreen();
          break;
        }
        [[fallthrough]];
      case SDL_KEYUP: {
        // Alt+Enter belongs to the window; its release is not the show's either.
        if (event.type == SDL_KEYUP && event.key.keysym.scancode == SDL_SCANCODE_RETURN &&
            (event.key.keysym.mod & KMOD_ALT)) {
          break;
        }
        if (events.key) {
          for (const uint8_t byte :
               ScanCodeBytes(event.key.keysym.scancode, event.type == SDL_KEYUP)) {
            events.key(byte);
          }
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
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  sdlStarted_ = false;
}

void SdlWindow::Show(const Picture& picture) {
  // The picture holds the 64,000 bytes the show draws; the rest of the 64 KB block is only
  // ever scanned out with register 09h below 1, which the show never sets.
  memory_.resize(65536);
  rgb_.resize(size_t{ScanWidth} * ScanLines * 3);
  std::copy(picture.pixels.begin(), picture.pixels.end(), memory_.begin());
  ScanOut({memory_.data(), picture.dac6.data(), picture.maxScanLine, picture.textMode},
          rgb_.data());
  SDL_UpdateTexture(texture_, nullptr, rgb_.data(), ScanWidth * 3);
}

void SdlWindow::Present() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const SDL_Rect target = PictureRect(width, height);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void SdlWindow::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? Uint32{0} : Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
}

}  // namespace quillex::host

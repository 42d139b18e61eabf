#include "window/sdl_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "monitor/scan_out.h"
#include "window/display_check.h"
#include "window/sdl_scan_codes.h"
#include "window/window_icon.h"

#ifdef QUILLEX_HAVE_X11
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

namespace quillex::host {
namespace {

constexpr int kAspectWidth = 320;
constexpr int kAspectHeight = 240;
// New pictures and the end of the show wake the loop through the mailbox's waker, so it sleeps
// for as long as nothing happens; only a message that is to go sets a time.
constexpr int kForever = -1;
constexpr uint32_t kMessageMs = 2000;
constexpr const char* kTitle = "Quillex";

// The display's fate, told by Xlib's handlers (which know no window object). Once a window
// has opened, losing the display is the viewer closing it.
std::atomic<bool> windowOpened{false};
std::atomic<bool> displayLost{false};
std::atomic<bool> windowDestroyed{false};

#ifdef QUILLEX_HAVE_X11
// Xlib would print its own text and exit 1; losing the display is the viewer closing the
// window, except before the window is up.
void OnIoErrorExit(Display*, void*);

int OnIoError(Display* display) {
  // SDL keeps a second connection of its own: whichever one fails, it may not exit.
  XSetIOErrorExitHandler(display, &OnIoErrorExit, nullptr);
  if (!windowOpened.load()) {
    std::fputs("quillex: the display closed before the show started\n", stderr);
    std::_Exit(1);
  }
  displayLost.store(true);
  return 0;
}

void OnIoErrorExit(Display*, void*) {
  displayLost.store(true);
}

int OnXError(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    windowDestroyed.store(true);
  }
  return 0;
}

// The X display and window under SDL's, when it runs on X11.
std::pair<Display*, Window> WatchDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return {nullptr, 0};
  }
  XSetIOErrorExitHandler(info.info.x11.display, &OnIoErrorExit, nullptr);
  return {info.info.x11.display, info.info.x11.window};
}

// SDL converts the title through the C library's locale, which may not know the dash: the
// UTF-8 name is set here, and the old-style name in plain ASCII.
void SetXTitle(Display* display, Window window, const std::string& title) {
  std::string ascii;
  for (size_t i = 0; i < title.size(); ++i) {
    if (title.compare(i, 3, "\u2014") == 0) {
      ascii += '-';
      i += 2;
    } else {
      ascii += static_cast<unsigned char>(title[i]) < 0x80 ? title[i] : '?';
    }
  }
  XStoreName(display, window, ascii.c_str());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()),
                  static_cast<int>(title.size()));
  XFlush(display);
}
#endif

int DefaultScale(const SDL_Rect& usable) {
  const int scale = std::min(usable.w * 9 / 10 / kAspectWidth, usable.h * 9 / 10 / kAspectHeight);
  return std::max(scale, 1);
}

int LargestScaleThatFits(const SDL_Rect& usable) {
  return std::max(std::min(usable.w / kAspectWidth, usable.h / kAspectHeight), 1);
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

bool IsXrgb(const SDL_Surface* surface) {
  return surface->format->format == SDL_PIXELFORMAT_RGB888 ||
         surface->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// SDL waits on the X server while it takes the window down. Should the answer never come (a
// window manager or another client got in between, in some way not foreseen here), the caller's
// way out is taken after a while: ending the show is never held up by the display.
class TeardownGuard {
 public:
  explicit TeardownGuard(const std::function<void()>& ifStuck) {
    if (!ifStuck) return;
    watcher_ = std::thread([this, ifStuck] {
      std::unique_lock lock(mutex_);
      if (!done_.wait_for(lock, kTeardownLimit, [this] { return finished_; })) ifStuck();
    });
  }
  ~TeardownGuard() {
    if (!watcher_.joinable()) return;
    {
      const std::lock_guard lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    watcher_.join();
  }
  TeardownGuard(const TeardownGuard&) = delete;
  TeardownGuard& operator=(const TeardownGuard&) = delete;

 private:
  static constexpr std::chrono::milliseconds kTeardownLimit{1500};
  std::thread watcher_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
};

}  // namespace

SdlWindow::~SdlWindow() {
  Close();
}

std::string SdlWindow::Open(const WindowSettings& settings) {
  Close();
  settings_ = settings;
  // The picture is scaled here, straight into the window's own surface: no renderer, no GPU
  // context, the least CPU whether or not there is a GPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef QUILLEX_HAVE_X11
  // Set before SDL starts: SDL keeps the handlers it finds and hands errors on to them.
  XSetIOErrorHandler(&OnIoError);
  XSetErrorHandler(&OnXError);
#endif
  // With nowhere to show a window, SDL's drivers would only print their own complaints.
  const auto unset = [](const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
  };
  if (unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER")) {
    return "no display here";
  }
  if (std::string why = UnreachableDisplay(); !why.empty()) return why;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no display: ") + SDL_GetError();
  sdlStarted_ = true;
  // Without a display SDL may quietly choose a driver that shows nothing.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  if (name.empty() || name == "offscreen" || name == "dummy") {
    Close();
    return "no display (video driver '" + std::string(name) + "')";
  }
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  int scale = settings.scale > 0 ? settings.scale : DefaultScale(usable);
  std::string shrunk;
  if (settings.scale > 0 && (kAspectWidth * scale > usable.w || kAspectHeight * scale > usable.h)) {
    scale = LargestScaleThatFits(usable);
    shrunk = "--scale " + std::to_string(settings.scale) + " does not fit the screen (" +
             std::to_string(usable.w) + "x" + std::to_string(usable.h) + "): using --scale " +
             std::to_string(scale);
  }
  const Uint32 flags = SDL_WINDOW_RESIZABLE |
                       (settings.fullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : Uint32{0});
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kAspectWidth * scale, kAspectHeight * scale, flags);
  if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) {
    std::string why = std::string("no window: ") + SDL_GetError();
    Close();
    return why;
  }
  SDL_SetWindowMinimumSize(window_, kAspectWidth, kAspectHeight);
  SDL_SetWindowMaximumSize(window_, MaxWindowWidth, MaxWindowHeight);
  const IconImage icon = WindowIcon();
  if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint32_t*>(icon.argb.data()), icon.size, icon.size, 32, icon.size * 4,
          SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
  }
#ifdef QUILLEX_HAVE_X11
  const auto [display, xWindow] = WatchDisplay(window_);
  xDisplay_ = display;
  xWindow_ = xWindow;
  if (display != nullptr) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
  windowOpened.store(true);
  wakeEvent_ = SDL_RegisterEvents(1);
  compositor_ = std::make_unique<Compositor>(settings.filter);
  if (!shrunk.empty()) {
    std::fprintf(stderr, "quillex: %s\n", shrunk.c_str());
    Say(shrunk);
  }
  Present(true);
  return "";
}

bool SdlWindow::DisplayGone() const {
  return displayLost.load() || windowDestroyed.load();
}

void SdlWindow::Run(PictureMailbox& mailbox, const WindowEvents& events,
                    const std::function<bool()>& stop) {
  if (window_ == nullptr) return;
    // On X11 the loop sleeps in poll() on the display's connection and an eventfd, so the show
    // thread never calls into SDL or Xlib: a display that dies under that call would end the
    // process from the show's thread, and a wake-up costs the X server nothing.
#ifdef QUILLEX_HAVE_X11
  if (xDisplay_ != nullptr && wakeFd_ < 0) wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
#endif
  mailbox.SetWaker([this] {
    if (wakePending_.exchange(true)) return;
#ifdef QUILLEX_HAVE_X11
    if (wakeFd_ >= 0) {
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
      return;
    }
#endif
    SDL_Event wake{};
    wake.type = wakeEvent_;
    SDL_PushEvent(&wake);
  });
  auto picture = std::make_unique<Picture>();
  uint64_t serial = 0;
  while (!stop()) {
    if (DisplayGone()) {
      // Nothing may touch the display any more; the show runs its ending on its own.
      if (!closeSent_) {
        closeSent_ = true;
        paused_ = false;
        if (events.closeRequested) events.closeRequested();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    int timeout = kForever;
    if (!message_.empty()) {
      const uint32_t now = SDL_GetTicks();
      timeout = SDL_TICKS_PASSED(now, messageUntil_) ? 0 : static_cast<int>(messageUntil_ - now);
    }
    WaitForEvents(events, timeout);
    if (!message_.empty() && SDL_TICKS_PASSED(SDL_GetTicks(), messageUntil_)) {
      message_.clear();
      UpdateTitle();
    }
    if (mailbox.TakeIfNewer(*picture, serial)) Take(*picture);
    UpdateMessage();
    Present(false);
  }
  mailbox.SetWaker(nullptr);
}

void SdlWindow::WaitForEvents(const WindowEvents& events, int timeoutMs) {
  SDL_Event event;
#ifdef QUILLEX_HAVE_X11
  if (wakeFd_ >= 0) {
    auto* display = static_cast<Display*>(xDisplay_);
    // Events Xlib has already read would not show on the connection.
    if (XEventsQueued(display, QueuedAfterFlush) == 0) {
      pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
      poll(fds, 2, timeoutMs);
    }
    uint64_t count = 0;
    if (read(wakeFd_, &count, sizeof count) > 0) wakePending_ = false;
    while (!DisplayGone() && SDL_PollEvent(&event) != 0) HandleEvent(event, events);
    return;
  }
#endif
  if (SDL_WaitEventTimeout(&event, timeoutMs) != 0) {
    HandleEvent(event, events);
    while (SDL_PollEvent(&event) != 0) HandleEvent(event, events);
  }
}

void SdlWindow::HandleEvent(const SDL_Event& event, const WindowEvents& events) {
  switch (event.type) {
    case SDL_QUIT:
      SetPaused(false, events);
      if (events.closeRequested) events.closeRequested();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        const int w = event.window.data1, h = event.window.data2;
        if (w > MaxWindowWidth || h > MaxWindowHeight) {
          SDL_SetWindowSize(window_, std::min(w, MaxWindowWidth), std::min(h, MaxWindowHeight));
        }
        compositor_->DrawAllNext();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        compositor_->DrawAllNext();
      } else if (event.window.event == SDL_WINDOWEVENT_ENTER) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        UpdateCursor(x, y);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && rightHeld_) {
        rightHeld_ = false;
        if (events.rightButton) events.rightButton(false);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (HandleHostKey(event, events)) break;
      const SDL_Scancode key = event.key.keysym.scancode;
      const bool release = event.type == SDL_KEYUP;
      // Esc ends the show even when paused: the ending needs time to run.
      if (key == SDL_SCANCODE_ESCAPE && !release) SetPaused(false, events);
      if (events.key) {
        for (const uint8_t byte : ScanCodeBytes(key, release)) events.key(byte);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      UpdateCursor(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_RIGHT) {
        rightHeld_ = event.type == SDL_MOUSEBUTTONDOWN;
        if (events.rightButton) events.rightButton(rightHeld_);
      }
      break;
#ifdef QUILLEX_HAVE_X11
    case SDL_SYSWMEVENT:
      // SDL does not tell when another client destroys the window; nothing may touch it then.
      if (event.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = event.syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == xWindow_) {
          windowDestroyed.store(true);
        }
      }
      break;
#endif
    default:
      if (event.type == wakeEvent_) wakePending_ = false;
      break;
  }
}

// The keys that belong to the window; their releases are swallowed too.
bool SdlWindow::HandleHostKey(const SDL_Event& event, const WindowEvents& events) {
  const SDL_Scancode key = event.key.keysym.scancode;
  if (event.type == SDL_KEYUP) {
    const auto held = std::find(swallowRelease_.begin(), swallowRelease_.end(), key);
    if (held == swallowRelease_.end()) return false;
    swallowRelease_.erase(held);
    return true;
  }
  const Uint16 mod = event.key.keysym.mod;
  const bool first = event.key.repeat == 0;
  if (key == SDL_SCANCODE_RETURN && (mod & KMOD_ALT)) {
    if (first) ToggleFullscreen();
  } else if (key == SDL_SCANCODE_PAUSE || key == SDL_SCANCODE_SPACE) {
    if (first) SetPaused(!paused_, events);
  } else if (key == SDL_SCANCODE_RIGHT || key == SDL_SCANCODE_PERIOD) {
    if (paused_ && events.step) {
      events.step();
      stepPending_ = true;
    }
  } else if (key == SDL_SCANCODE_F12 || (key == SDL_SCANCODE_F5 && (mod & KMOD_CTRL))) {
    if (first) SaveScreenshot(events, (mod & KMOD_SHIFT) != 0);
  } else {
    return false;
  }
  if (std::find(swallowRelease_.begin(), swallowRelease_.end(), key) == swallowRelease_.end()) {
    swallowRelease_.push_back(key);
  }
  return true;
}

void SdlWindow::SetPaused(bool paused, const WindowEvents& events) {
  if (paused == paused_) return;
  paused_ = paused;
  if (events.pause) events.pause(paused);
  UpdateTitle();
}

void SdlWindow::SaveScreenshot(const WindowEvents& events, bool exact) {
  if (events.screenshot) Say(events.screenshot(compositor_->Shown(), exact));
}

void SdlWindow::Say(const std::string& message) {
  message_ = message;
  messageUntil_ = SDL_GetTicks() + kMessageMs;
  if (message_.empty()) messageUntil_ = 0;
  UpdateTitle();
}

std::string SdlWindow::ShownMessage() const {
  if (!message_.empty()) return message_;
  return paused_ ? "paused" : "";
}

// A new message, or none, is drawn with the picture under it whole.
void SdlWindow::UpdateMessage() {
  const std::string text = ShownMessage();
  if (text == overlayText_) return;
  overlayText_ = text;
  overlay_ = MessageImage{};
  compositor_->DrawAllNext();
}

// Over the picture, wherever what was just drawn reached the message, or everywhere.
void SdlWindow::DrawMessage(SDL_Surface* surface, bool everything, std::vector<SDL_Rect>& rects) {
  if (overlayText_.empty()) return;
  if (overlay_.pixels.empty()) overlay_ = RenderMessage(overlayText_, pictureW_, pictureH_);
  if (overlay_.pixels.empty()) return;
  SDL_Rect box{pictureX_ + overlay_.x, pictureY_ + overlay_.y, overlay_.width, overlay_.height};
  const bool reached = std::any_of(rects.begin(), rects.end(), [&](const SDL_Rect& rect) {
    return SDL_HasIntersection(&rect, &box) == SDL_TRUE;
  });
  if (!everything && !reached) return;
  SDL_Surface* image =
      SDL_CreateRGBSurfaceWithFormatFrom(overlay_.pixels.data(), overlay_.width, overlay_.height,
                                         32, overlay_.width * 4, SDL_PIXELFORMAT_RGB888);
  if (image == nullptr) return;
  SDL_BlitSurface(image, nullptr, surface, &box);
  SDL_FreeSurface(image);
  rects.push_back(box);
}

void SdlWindow::UpdateTitle() {
  if (window_ == nullptr || DisplayGone()) return;
  std::string title = kTitle;
  if (paused_) title += " \u2014 paused";
  if (!message_.empty()) title += " \u2014 " + message_;
  title = WithoutControls(title);
#ifdef QUILLEX_HAVE_X11
  // SDL would also leak the converted text of a title the C locale cannot hold.
  if (xDisplay_ != nullptr) {
    SetXTitle(static_cast<Display*>(xDisplay_), xWindow_, title);
    return;
  }
#endif
  SDL_SetWindowTitle(window_, title.c_str());
}

// The desktop's pointer is hidden over the picture (the show draws its own) and shown over
// the borders, so the window's edges can still be found.
void SdlWindow::UpdateCursor(int x, int y) {
  const bool overPicture =
      x >= pictureX_ && x < pictureX_ + pictureW_ && y >= pictureY_ && y < pictureY_ + pictureH_;
  const int shown = overPicture ? 0 : 1;
  if (shown == cursorShown_) return;
  cursorShown_ = shown;
  SDL_ShowCursor(overPicture ? SDL_DISABLE : SDL_ENABLE);
}

void SdlWindow::Close(const std::function<void()>& ifStuck) {
#ifdef QUILLEX_HAVE_X11
  if (wakeFd_ >= 0) close(wakeFd_);
  wakeFd_ = -1;
#endif
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  // A display that is gone cannot be spoken to, and a window another client destroyed cannot be
  // hidden (SDL would wait for its unmapping forever): what SDL holds ends with the process.
  if (DisplayGone()) {
    window_ = nullptr;
    xDisplay_ = nullptr;
    sdlStarted_ = false;
    return;
  }
  const TeardownGuard guard(window_ != nullptr ? ifStuck : nullptr);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  xDisplay_ = nullptr;
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  sdlStarted_ = false;
}

void SdlWindow::Take(const Picture& picture) {
  if (stepPending_ && picture.tick != compositor_->Shown().tick) {
    stepPending_ = false;
    Say("stepped to tick " + std::to_string(picture.tick));
  }
  compositor_->Take(picture);
}

// Draws what changed since the last time (or everything) into the letterboxed 4:3 rectangle,
// and hands only that to the display.
void SdlWindow::Present(bool everything) {
  if (window_ == nullptr || DisplayGone()) return;
  if (everything) compositor_->DrawAllNext();
  if (!compositor_->Pending()) return;
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(window_, &windowW, &windowH);
  // A size past the limits is being clamped: its surface would be absurd.
  if (windowW > MaxWindowWidth || windowH > MaxWindowHeight) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->w > MaxWindowWidth || surface->h > MaxWindowHeight) return;
  // The largest 4:3 rectangle, centred.
  const int width = std::min(surface->w, surface->h * kAspectWidth / kAspectHeight);
  const int height = width * kAspectHeight / kAspectWidth;
  if (width <= 0 || height <= 0) return;
  if (width != pictureW_ || height != pictureH_) overlay_ = MessageImage{};  // letters grow too
  pictureW_ = width;
  pictureH_ = height;
  pictureX_ = (surface->w - width) / 2;
  pictureY_ = (surface->h - height) / 2;
  compositor_->SetSize(width, height);
  const bool whole = compositor_->DrawsAllNext();

  uint32_t* out = nullptr;
  size_t pitch = 0;
  SDL_Surface* target = surface;
  if (IsXrgb(surface)) {
    pitch = static_cast<size_t>(surface->pitch) / 4;
  } else {
    if (staging_ == nullptr || staging_->w != width || staging_->h != height) {
      if (staging_ != nullptr) SDL_FreeSurface(staging_);
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
      if (staging_ == nullptr) return;
    }
    target = staging_;
    pitch = static_cast<size_t>(staging_->pitch) / 4;
  }
  if (whole) FillBorders(surface, {pictureX_, pictureY_, width, height});
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  out = static_cast<uint32_t*>(target->pixels);
  if (target == surface) out += static_cast<size_t>(pictureY_) * pitch + pictureX_;
  const std::vector<DrawnRect> drawn = compositor_->Draw(out, pitch);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

  std::vector<SDL_Rect> rects;
  for (const DrawnRect& d : drawn) {
    SDL_Rect rect{pictureX_ + d.x, pictureY_ + d.y, d.width, d.height};
    if (target == staging_) {
      SDL_Rect from{d.x, d.y, d.width, d.height};
      SDL_BlitSurface(staging_, &from, surface, &rect);
    }
    rects.push_back(rect);
  }
  DrawMessage(surface, whole, rects);
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!rects.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  }
  int x = 0, y = 0;
  if (SDL_GetMouseFocus() == window_) {
    SDL_GetMouseState(&x, &y);
    UpdateCursor(x, y);
  }
}

void SdlWindow::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window_, full ? Uint32{0} : Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP}) ==
      0) {
    Say(full ? "full screen off" : "full screen on");
  }
}

}  // namespace quillex::host

// The interactive window: runs on the main thread and shows what the show thread publishes.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monitor/compositor.h"
#include "monitor/picture.h"
#include "monitor/sharp_scaling.h"
#include "window/message_overlay.h"
#include "window/picture_mailbox.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
union SDL_Event;

namespace quillex::host {

// Called on the window thread.
struct WindowEvents {
  std::function<void(uint8_t scanCode)> key;  // set-1 make code, or break = make | 0x80
  std::function<void(bool held)> rightButton;
  // The viewer closed the window, or it was destroyed, or the display went away.
  std::function<void()> closeRequested;
  std::function<void(bool paused)> pause;
  std::function<void()> step;  // one timer period, while paused
  // Saves the picture shown, 4:3 or exact (320 x 200); returns the short line the window shows
  // about it.
  std::function<std::string(const Picture& shown, bool exact)> screenshot;
};

struct WindowSettings {
  int scale = 0;  // window 320*scale by 240*scale; 0 = picked from the desktop size
  bool fullscreen = false;
  Filter filter = Filter::Sharp;
};

// The window's limits: no size request can make its surface absurd.
inline constexpr int MaxWindowWidth = 7680;
inline constexpr int MaxWindowHeight = 4320;

class SdlWindow {
 public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow();

  // Empty on success; otherwise why no display could be had.
  std::string Open(const WindowSettings& settings);
  // Pumps events and presents new pictures until stop() returns true. Sleeps in between.
  void Run(PictureMailbox& mailbox, const WindowEvents& events, const std::function<bool()>& stop);
  // Takes the window down. ifStuck, when given, is called (on another thread) should that take
  // more than a moment; it is expected to end the process.
  void Close(const std::function<void()>& ifStuck = nullptr);

 private:
  void WaitForEvents(const WindowEvents& events, int timeoutMs);  // -1: until something happens
  void HandleEvent(const SDL_Event& event, const WindowEvents& events);
  bool HandleHostKey(const SDL_Event& event, const WindowEvents& events);
  void Take(const Picture& picture);
  void Present(bool everything);
  void ToggleFullscreen();
  void SetPaused(bool paused, const WindowEvents& events);
  void SaveScreenshot(const WindowEvents& events, bool exact);
  void Say(const std::string& message);
  std::string ShownMessage() const;
  void UpdateMessage();
  void DrawMessage(SDL_Surface* surface, bool everything, std::vector<SDL_Rect>& rects);
  void UpdateTitle();
  void UpdateCursor(int x, int y);
  bool DisplayGone() const;

  WindowSettings settings_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* staging_ = nullptr;  // for a window surface that is not 32-bit XRGB
  bool sdlStarted_ = false;
  uint32_t wakeEvent_ = 0;
  std::atomic<bool> wakePending_{false};
  bool rightHeld_ = false;
  std::vector<int> swallowRelease_;  // host keys whose release is not the show's either
  bool paused_ = false;
  bool closeSent_ = false;
  bool stepPending_ = false;  // "stepped to tick N" once the stepped picture arrives
  std::string message_;       // for a moment; "paused" is shown when there is none
  uint32_t messageUntil_ = 0;
  std::string overlayText_;  // what is drawn over the picture
  MessageImage overlay_;
  int cursorShown_ = -1;

  // What is shown, and how it is laid out.
  std::unique_ptr<Compositor> compositor_;
  int pictureX_ = 0, pictureY_ = 0, pictureW_ = 0, pictureH_ = 0;
  void* xDisplay_ = nullptr;  // on X11: for the title in UTF-8
  unsigned long xWindow_ = 0;
  int wakeFd_ = -1;  // on X11: the show thread's wake-ups
};

}  // namespace quillex::host

// The interactive window: runs on the main thread and shows what the show thread publishes.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace quillex::host {

// What the monitor needs to draw one picture.
struct Picture {
  std::array<uint8_t, 64000> pixels;  // the mode 13h part of video memory
  std::array<uint8_t, 768> dac6;
  uint8_t maxScanLine;  // CRTC register 09h
  bool textMode;
};

// The show thread publishes, the window thread takes the newest. Only the latest picture is
// kept: a slow window skips pictures, it never queues them.
class PictureMailbox {
 public:
  void Publish(const Picture& picture);  // bumps the serial
  // Copies the picture into out when its serial is newer than serial, and updates serial.
  bool TakeIfNewer(Picture& out, uint64_t& serial) const;

 private:
  mutable std::mutex mutex_;
  Picture picture_{};
  uint64_t serial_ = 0;
};

// Called on the window thread.
struct WindowEvents {
  std::function<void(uint8_t scanCode)> key;  // set-1 make code, or break = make | 0x80
  std::function<void(bool held)> rightButton;
  std::function<void()> closeRequested;
};

class SdlWindow {
 public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow();

  // Empty on success; otherwise why no display could be had. scale: window 320*scale by
  // 240*scale, 0 = picked from the desktop size.
  std::string Open(int scale, bool fullscreen);
  // Pumps events and presents new pictures until stop() returns true. Sleeps in between.
  void Run(PictureMailbox& mailbox, const WindowEvents& events, const std::function<bool()>& stop);
  void Close();

 private:
  void Present();
  void ToggleFullscreen();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool sdlStarted_ = false;
};

}  // namespace quillex::host

// The interactive window: runs on the main thread and shows what the show thread publishes.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Window;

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
  // Called by every Publish, on the publishing thread, under the lock: keep it short (the
  // window uses it to wake up). Empty to stop; no call is in flight once this returns. Callers
  // other than SdlWindow need not use it.
  void SetWaker(std::function<void()> waker);
  // Wakes the window without a new picture (the show has ended).
  void Wake();

 private:
  mutable std::mutex mutex_;
  Picture picture_{};
  uint64_t serial_ = 0;
  std::function<void()> waker_;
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
  void Show(const Picture& picture);
  void Present();
  void ToggleFullscreen();

  SDL_Window* window_ = nullptr;
  bool sdlStarted_ = false;
  uint32_t wakeEvent_ = 0;
  std::atomic<bool> wakePending_{false};
  bool rightHeld_ = false;
  bool swallowEnterRelease_ = false;
  std::vector<uint8_t> memory_;  // the 64 KB block being shown
  std::array<uint8_t, 768> dac6_{};
  uint8_t maxScanLine_ = 0x41;
  bool textMode_ = true;
  std::vector<int> columns_;  // window column -> picture column
};

}  // namespace quillex::host

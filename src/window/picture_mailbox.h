// Handing pictures from the show's thread to the window's.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>

#include "monitor/picture.h"

namespace quillex::host {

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

}  // namespace quillex::host

#include "window/picture_mailbox.h"

namespace quillex::host {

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

}  // namespace quillex::host

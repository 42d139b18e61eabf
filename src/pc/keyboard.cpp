/*
 * A 64-byte ring for one producer and one consumer, with freely running head and tail counters.
 */
#include "pc/keyboard.h"

namespace quillex::pc {

bool Keyboard::Push(uint8_t byte) {
  const uint32_t tail = tail_.load();
  // Unsigned subtraction counts waiting bytes across wraparound.
  if (tail - head_.load() >= queue_.size()) return false;
  queue_[tail % queue_.size()].store(byte);
  tail_.store(tail + 1);
  return true;
}

void Keyboard::LatchNext() {
  const uint32_t head = head_.load();
  if (head == tail_.load()) return;
  data_.store(queue_[head % queue_.size()].load());
  head_.store(head + 1);
}

}  // namespace quillex::pc

// The keyboard controller: bytes wait in a small queue, one interrupt each; port 60h shows the
// byte of the interrupt being handled. Filled from another thread, emptied in the interrupt.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>

namespace quillex::pc {

class Keyboard {
 public:
  // Producer side. False when the queue is full (the byte is lost, as on a stuck controller).
  bool Push(uint8_t byte);
  bool HasByte() const { return head_.load() != tail_.load(); }
  // Consumer side: moves the next byte to the data port.
  void LatchNext();
  uint8_t ReadData() const { return data_.load(); }

 private:
  std::array<std::atomic<uint8_t>, 64> queue_{};
  std::atomic<uint32_t> head_{0};
  std::atomic<uint32_t> tail_{0};
  std::atomic<uint8_t> data_{0};
};

}  // namespace quillex::pc

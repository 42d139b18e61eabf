// The show's random numbers. Called from the main program and from the tick's palette hook, so
// the state is a lock-free atomic read and written whole, as a PC would race on its seed word.
#pragma once
#include <atomic>
#include <cstdint>

namespace quillex {

class RandomSource {
 public:
  void Seed(uint32_t seed) { state_.store(seed, std::memory_order_relaxed); }
  // A uniform integer in 0..n-1 (0 when n is 0).
  uint16_t Random(uint16_t n);
  uint32_t State() const { return state_.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint32_t> state_{0};
};

}  // namespace quillex

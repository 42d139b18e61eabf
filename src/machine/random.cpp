#include "machine/random.h"

namespace quillex {

uint16_t RandomSource::Random(uint16_t n) {
  // Linear congruential generator; the high bits of the state scale to 0..n-1.
  const uint32_t next = state_.load(std::memory_order_relaxed) * 0x08088405u + 1u;
  state_.store(next, std::memory_order_relaxed);
  return static_cast<uint16_t>((static_cast<uint64_t>(next) * n) >> 32);
}

}  // namespace quillex

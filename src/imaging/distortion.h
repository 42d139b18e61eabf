// Row and column displacement tables, the wave and jitter that fill them, and the distorted
// blit that draws through them.
#pragma once
#include <atomic>
#include <cstdint>

#include "machine/random.h"

namespace quillex {

struct Distortion {
  int8_t RowShift[200] = {};       // entry k: shift of the k-th row from the bottom
  int8_t ColumnRows[320] = {};     // jitter state, rows, k-th column from the right
  int16_t ColumnOffset[320] = {};  // entry k: offset in bytes of the k-th column from the right
  uint8_t JitterMode = 5;
  int32_t JitterCounter = 0;
};

// The step modes the jitter walk chooses from: 5 draws every step, 97 counts a fixed cycle.
inline constexpr uint8_t JitterModes[2] = {5, 97};

// SineTable extended to any angle in degrees; -127..127.
int16_t Sine(int16_t degrees);
// The three below do nothing for a sprite wider than 319 or taller than 199.

// Reads the tick count; given to the wave so that a test can see every read.
using TickRead = uint16_t (*)(const void* context);
// Wave tables for a sprite's width and height; reads Ticks afresh for every entry.
void MakeWave(Distortion& tables, TickRead readTicks, const void* context, const uint8_t* sprite);
inline void MakeWave(Distortion& tables, const std::atomic<uint16_t>& ticks,
                     const uint8_t* sprite) {
  MakeWave(
      tables,
      [](const void* counter) {
        return static_cast<const std::atomic<uint16_t>*>(counter)->load(std::memory_order_relaxed);
      },
      &ticks, sprite);
}
// Step -1, 0 or +1 for the k-th entry (1-based) of a walk; k == 1 may draw a new mode.
int16_t JitterStep(Distortion& tables, RandomSource& random, int k);
// Advances the walk for a sprite's height (RowShift) and width (ColumnRows, ColumnOffset).
void MakeJitter(Distortion& tables, RandomSource& random, const uint8_t* sprite);
// Draws sprite centred on (x, y) into destination through the tables; every opaque pixel is
// written twice, at its place and one byte to the right.
void DrawDistorted(const Distortion& tables, int16_t x, int16_t y, const uint8_t* sprite,
                   uint8_t* destination);

}  // namespace quillex

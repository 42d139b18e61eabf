#include "imaging/distortion.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "carried/carried.h"
#include "gfx/screens.h"
#include "gfx/sprite.h"

namespace quillex {
namespace {

// The wave's phase for entry k: 7 * (Ticks + k) in 32 bits, its low 16 bits as a signed angle.
int16_t WaveAngle(TickRead readTicks, const void* context, int k) {
  const int32_t angle = 7 * (static_cast<int32_t>(readTicks(context)) + k);
  return static_cast<int16_t>(static_cast<uint16_t>(angle & 0xFFFF));
}

// One step of a walk: follow the entry nearer the anchor, then stay within 2 of last frame.
int8_t WalkEntry(Distortion& tables, RandomSource& random, int8_t nearer, int8_t previous, int k) {
  const int v = nearer + JitterStep(tables, random, k);
  return static_cast<int8_t>(std::clamp(v, previous - 2, previous + 2));
}

// The tables have 320 columns and 200 rows, entry 0 of each the walk's anchor.
bool FitsTheTables(const uint8_t* sprite) {
  return SpriteWidth(sprite) < 320 && SpriteHeight(sprite) < 200;
}

}  // namespace

int16_t Sine(int16_t degrees) {
  const int b = std::abs(static_cast<int>(degrees)) % 360;
  int value;
  if (b <= 90) {
    value = carried::SineTable[b];
  } else if (b <= 180) {
    value = carried::SineTable[180 - b];
  } else if (b <= 270) {
    value = -carried::SineTable[b - 180];
  } else {
    value = -carried::SineTable[360 - b];
  }
  return static_cast<int16_t>(degrees < 0 ? -value : value);
}

void MakeWave(Distortion& tables, TickRead readTicks, const void* context, const uint8_t* sprite) {
  if (!FitsTheTables(sprite)) return;
  const int w = SpriteWidth(sprite);
  const int h = SpriteHeight(sprite);
  for (int k = 1; k <= h; ++k) {
    tables.RowShift[k] = static_cast<int8_t>(Sine(WaveAngle(readTicks, context, k)) / 48);
  }
  const int divisor = 48 * w;
  for (int k = 1; k <= w; ++k) {
    const int s = Sine(WaveAngle(readTicks, context, k));
    // The product is a 16-bit word; / truncates toward zero.
    const int16_t product = static_cast<int16_t>(s * ((w >> 2) + w - k));
    tables.ColumnOffset[k] = static_cast<int16_t>(320 * (product / divisor));
  }
}

int16_t JitterStep(Distortion& tables, RandomSource& random, int k) {
  // Random(30) first, then Random(2) only when it came up 0: the order of draws is part of the
  // show's sequence.
  if (k == 1 && random.Random(30) == 0) tables.JitterMode = JitterModes[random.Random(2)];
  const int32_t mode = tables.JitterMode;
  const int32_t half = mode >> 1;
  if (mode == 5) {
    tables.JitterCounter = 0;
    return static_cast<int16_t>((static_cast<int32_t>(random.Random(5)) - half) / half);
  }
  const int32_t step = (tables.JitterCounter % mode - half) / ((half >> 1) + 1);
  tables.JitterCounter = static_cast<int32_t>(static_cast<uint32_t>(tables.JitterCounter) + 1u);
  return static_cast<int16_t>(step);
}

void MakeJitter(Distortion& tables, RandomSource& random, const uint8_t* sprite) {
  if (!FitsTheTables(sprite)) return;
  const int w = SpriteWidth(sprite);
  const int h = SpriteHeight(sprite);
  for (int k = 1; k <= h; ++k) {
    tables.RowShift[k] = WalkEntry(tables, random, tables.RowShift[k - 1], tables.RowShift[k], k);
  }
  for (int k = 1; k <= w; ++k) {
    tables.ColumnRows[k] =
        WalkEntry(tables, random, tables.ColumnRows[k - 1], tables.ColumnRows[k], k);
    tables.ColumnOffset[k] = static_cast<int16_t>(320 * tables.ColumnRows[k]);
  }
}

void DrawDistorted(const Distortion& tables, int16_t x, int16_t y, const uint8_t* sprite,
                   uint8_t* destination) {
  if (!FitsTheTables(sprite)) return;
  const int w = SpriteWidth(sprite);
  const int h = SpriteHeight(sprite);
  const int left = x - (w >> 1);
  const int top = y - (h >> 1);
  // Column j's place relative to its row's base, taken once for all rows.
  uint16_t column[320];
  for (int j = 0; j < w; ++j) {
    column[j] = static_cast<uint16_t>(j + tables.ColumnOffset[w - j]);
  }
  const uint8_t* pixel = SpritePixels(sprite);
  for (int i = 0; i < h; ++i) {
    const uint16_t base =
        static_cast<uint16_t>(PixelOffset(left, top + i) + tables.RowShift[h - i]);
    for (int j = 0; j < w; ++j, ++pixel) {
      const uint8_t p = *pixel;
      if (p == Transparent) continue;
      const uint16_t at = static_cast<uint16_t>(base + column[j]);
      destination[at] = p;
      destination[static_cast<uint16_t>(at + 1)] = p;
    }
  }
}

}  // namespace quillex

/*
 * Runs one window's band of fire. Init records the strip's geometry and its offset in FireBuffer.
 * Update seeds the bottom row, carries heat up one row at a time with random sideways drift, then
 * copies every cell hotter than Cold into the draw target. All buffer offsets are truncated to 16
 * bits, so the fire buffer is addressed as one 65536-byte block that wraps around.
 */
#include "windows/fire_strip.h"

#include "carried/colours.h"
namespace quillex {

namespace {

constexpr uint8_t Cold = colours::FireCold;
constexpr uint8_t Hottest = colours::FireHottest;
// Heat below this does not rise; it only leaves the cell above cold.
constexpr uint8_t RisingHeat = 212;

// Truncation wraps offsets past the block's end back to its start; e.g. 65540 becomes 4.
uint16_t Wrap(int offset) {
  return static_cast<uint16_t>(offset);
}

}  // namespace

void FireStrip::Init(uint8_t* fireBuffer, int16_t x, int16_t bottom, int16_t width,
                     int16_t height) {
  X = x;
  Bottom = bottom;
  Width = width;
  Height = height;
  // Rows Top..Bottom inclusive, which is Height + 1 rows.
  Top = static_cast<int16_t>(bottom - height);
  Heat = fireBuffer;
  Base = PixelOffset(x, bottom);
}

void FireStrip::SeedBottomRow(RandomSource& random) {
  // Width / 16, as unsigned; e.g. Width 100 gives edge 6: columns 6..94 hot, 0..5 and 95..100
  // cold, 101 cells in all.
  const int edge = static_cast<uint16_t>(Width) >> 4;
  for (int i = edge; i <= Width - edge; ++i) {
    Heat[Wrap(Base + i)] = static_cast<uint8_t>(Hottest - random.Random(4));
  }
  for (int i = 0; i < edge; ++i) {
    Heat[Wrap(Base + i)] = Cold;
    Heat[Wrap(Base + Width - i)] = Cold;
  }
}

void FireStrip::Update(Screens& screens, RandomSource& random) {
  // A strip at X 0 means the window has none, so nothing is seeded or drawn.
  if (X == 0) return;
  SeedBottomRow(random);
  for (int16_t row = Top; row <= Bottom; ++row) {
    // Each row starts j - 1 columns from X and gets its own seed word, so rows drift
    // independently.
    const uint16_t j = random.Random(3);
    const uint16_t s = random.Random(65535);
    PropagateRow(screens.FireBuffer, static_cast<int16_t>(X + j - 1), row, Width, s);
  }
  // Width and Height count inclusive spans, hence the + 1.
  TransferHeat(X, Top, static_cast<int16_t>(Width + 1), static_cast<int16_t>(Height + 1),
               screens.FireBuffer, screens.DrawTarget.load(std::memory_order_relaxed));
  ReportWork(screens, Work::FireCells, static_cast<uint32_t>((Width + 1) * (Height + 1)));
}

void FireStrip::PropagateRow(uint8_t* fireBuffer, int16_t c0, int16_t row, int16_t n,
                             uint16_t seed) {
  const uint16_t start = PixelOffset(c0, row);
  // Both ends of the row are set to Cold first, so heat does not creep in from outside the span.
  fireBuffer[start] = Cold;
  fireBuffer[Wrap(start + n)] = Cold;

  // Each hot cell's drift mixes its offset with the choice made two hot cells earlier; the
  // row's random word and the width stand in for the first two.
  auto a = static_cast<uint8_t>(seed & 0xFF);
  auto b = static_cast<uint8_t>(n & 0xFF);
  uint16_t o = start;
  for (int16_t budget = n; budget > 0;) {
    uint8_t h = fireBuffer[o];
    // A cell below RisingHeat does not rise: the cell above it is cleared and the scan moves on by
    // one.
    if (h < RisingHeat) {
      fireBuffer[Wrap(o - 320)] = Cold;
      o = Wrap(o + 1);
      budget = static_cast<int16_t>(budget - 1);
      continue;
    }
    // r picks above-left, above or above-right; heat drops by r only when v is even. E.g. a 0, low
    // byte of o 10, h 220: v = 10 - 220 = 46 mod 256, r 1, h becomes 219, written straight above.
    const auto v = static_cast<uint8_t>((a ^ (o & 0xFF)) - h);
    const auto r = static_cast<uint8_t>(v % 3);
    if ((v & 1) == 0) h = static_cast<uint8_t>(h - r);
    fireBuffer[Wrap(o - 320 - 1 + r)] = h;
    a = b;
    b = r;
    // A hot cell uses two cells of budget, so the cell after it is not looked at this frame.
    o = Wrap(o + 2);
    budget = static_cast<int16_t>(budget - 2);
  }
}

void TransferHeat(int16_t x, int16_t y, int16_t width, int16_t height, const uint8_t* source,
                  uint8_t* destination) {
  uint16_t rowStart = PixelOffset(x, y);
  for (int16_t row = 0; row < height; ++row) {
    if (rowStart + width <= 65536) {
      // The usual case, a row that does not run past the block's end: a plain masked copy.
      const uint8_t* from = source + rowStart;
      uint8_t* to = destination + rowStart;
      for (int16_t column = 0; column < width; ++column) {
        // A cell at or below Cold keeps the destination pixel as it was, so the picture shows
        // through.
        to[column] = from[column] > Cold ? from[column] : to[column];
      }
    } else {
      // A row that crosses the block's end wraps each offset back to its start.
      uint16_t o = rowStart;
      for (int16_t column = 0; column < width; ++column) {
        const uint8_t heat = source[o];
        if (heat > Cold) destination[o] = heat;
        o = Wrap(o + 1);
      }
    }
    rowStart = Wrap(rowStart + 320);
  }
}

}  // namespace quillex

// Magnifying the picture so every pixel looks the same size: each source pixel becomes the
// largest whole block that fits, and only the remainder is blended with its neighbour ("sharp
// bilinear"). Nearest neighbour is the other choice. Pure functions, one axis at a time.
#pragma once
#include <cstdint>
#include <vector>

namespace quillex::host {

enum class Filter { Sharp, Nearest };

// What one output pixel shows: (256 - weight) parts of source pixel first and weight parts of
// first + 1 (weight 0: first alone).
struct Tap {
  int first;
  int weight;  // 0..255
};

// One tap per output pixel for a source of sourceSize pixels shown across outputSize pixels.
std::vector<Tap> ScaleTaps(int sourceSize, int outputSize, Filter filter);

// Blends two 0x00RRGGBB colours by weight/256 of b.
inline uint32_t Blend(uint32_t a, uint32_t b, int weight) {
  const uint32_t w = static_cast<uint32_t>(weight), v = 256 - w;
  const uint32_t redBlue = ((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8;
  const uint32_t green = ((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8;
  return (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
}

}  // namespace quillex::host

// A 65,536-byte screen block with guard bytes on both sides, so a test sees any write that
// leaves the block.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/screens.h"

namespace quillex::testing {

class GuardedBlock {
 public:
  static constexpr uint32_t GuardBytes = 4096;
  static constexpr uint8_t GuardValue = 0xA5;

  explicit GuardedBlock(uint8_t fill = 0) : bytes_(BlockBytes + 2 * GuardBytes, GuardValue) {
    for (uint32_t i = 0; i < BlockBytes; ++i) block()[i] = fill;
  }
  uint8_t* block() { return bytes_.data() + GuardBytes; }
  const uint8_t* block() const { return bytes_.data() + GuardBytes; }
  uint8_t at(int x, int y) const { return block()[PixelOffset(x, y)]; }

  bool GuardsIntact() const {
    for (uint32_t i = 0; i < GuardBytes; ++i) {
      if (bytes_[i] != GuardValue || bytes_[GuardBytes + BlockBytes + i] != GuardValue) {
        return false;
      }
    }
    return true;
  }
  // Offsets inside the block whose byte differs from fill.
  std::vector<uint32_t> Changed(uint8_t fill) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < BlockBytes; ++i) {
      if (block()[i] != fill) out.push_back(i);
    }
    return out;
  }

 private:
  std::vector<uint8_t> bytes_;
};

// A sprite record built from its size and a pixel function.
template <typename PixelOf>
std::vector<uint8_t> MakeSprite(uint16_t width, uint16_t height, PixelOf pixelOf) {
  std::vector<uint8_t> sprite(4 + static_cast<size_t>(width) * height);
  sprite[0] = static_cast<uint8_t>(width & 0xFF);
  sprite[1] = static_cast<uint8_t>(width >> 8);
  sprite[2] = static_cast<uint8_t>(height & 0xFF);
  sprite[3] = static_cast<uint8_t>(height >> 8);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      sprite[4 + static_cast<size_t>(row) * width + column] =
          static_cast<uint8_t>(pixelOf(column, row));
    }
  }
  return sprite;
}

}  // namespace quillex::testing

// A 65,536-byte screen block with guard bytes on both sides, so a test sees any write that
// leaves the block. Reads like a std::vector of the block's bytes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace quillex::testing {

// Knows the block's shape on its own, so that tests of the machine layer, which cannot see the
// drawing kit, may use it too.
class GuardedBlock {
 public:
  static constexpr uint32_t BlockBytes = 65536;
  static constexpr uint32_t GuardBytes = 4096;
  static constexpr uint8_t GuardValue = 0xA5;

  explicit GuardedBlock(uint8_t fill = 0) : bytes_(BlockBytes + 2 * GuardBytes, GuardValue) {
    std::fill(begin(), end(), fill);
  }
  explicit GuardedBlock(const std::vector<uint8_t>& content) : GuardedBlock(0) {
    std::copy(content.begin(), content.begin() + std::min<size_t>(content.size(), BlockBytes),
              begin());
  }

  uint8_t* block() { return bytes_.data() + GuardBytes; }
  const uint8_t* block() const { return bytes_.data() + GuardBytes; }
  uint8_t* data() { return block(); }
  const uint8_t* data() const { return block(); }
  uint8_t* begin() { return block(); }
  uint8_t* end() { return block() + BlockBytes; }
  const uint8_t* begin() const { return block(); }
  const uint8_t* end() const { return block() + BlockBytes; }
  static constexpr size_t size() { return BlockBytes; }
  uint8_t& operator[](size_t i) { return block()[i]; }
  uint8_t operator[](size_t i) const { return block()[i]; }
  uint8_t at(int x, int y) const { return block()[static_cast<uint16_t>(x + 320 * y)]; }
  std::vector<uint8_t> Bytes() const { return {begin(), end()}; }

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

using NamedBlock = std::pair<const char*, const GuardedBlock*>;

// The screen's four blocks and the video memory, named as a fixture's Blocks() names them.
inline std::vector<NamedBlock> ScreenBlocks(const GuardedBlock& background,
                                            const GuardedBlock& scratch, const GuardedBlock& fire,
                                            const GuardedBlock& back, const GuardedBlock& video) {
  return {{"background", &background},
          {"scratch", &scratch},
          {"fire", &fire},
          {"back buffer", &back},
          {"video", &video}};
}

}  // namespace quillex::testing

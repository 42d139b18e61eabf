// The Sprite record: 16-bit width, 16-bit height (little-endian), then width x height pixels,
// rows top to bottom; 255 is transparent for DrawSprite.
#pragma once
#include <cstdint>

namespace quillex {

inline constexpr uint8_t Transparent = 255;
inline constexpr int SpriteHeaderBytes = 4;

inline uint16_t SpriteWidth(const uint8_t* sprite) {
  return static_cast<uint16_t>(sprite[0] | (sprite[1] << 8));
}
inline uint16_t SpriteHeight(const uint8_t* sprite) {
  return static_cast<uint16_t>(sprite[2] | (sprite[3] << 8));
}
inline uint32_t SpriteArea(const uint8_t* sprite) {
  return static_cast<uint32_t>(SpriteWidth(sprite)) * SpriteHeight(sprite);
}
inline const uint8_t* SpritePixels(const uint8_t* sprite) {
  return sprite + SpriteHeaderBytes;
}
inline uint8_t* SpritePixels(uint8_t* sprite) {
  return sprite + SpriteHeaderBytes;
}
inline void SetSpriteSize(uint8_t* sprite, uint16_t width, uint16_t height) {
  sprite[0] = static_cast<uint8_t>(width & 0xFF);
  sprite[1] = static_cast<uint8_t>(width >> 8);
  sprite[2] = static_cast<uint8_t>(height & 0xFF);
  sprite[3] = static_cast<uint8_t>(height >> 8);
}

}  // namespace quillex

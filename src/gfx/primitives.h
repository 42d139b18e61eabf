// Block primitives. Nothing clips: every offset wraps within the addressed 64 KB block.
// Target-based operations read Screens::DrawTarget once, when they start, so the tick may use
// them while the main program is inside one.
#pragma once
#include <cstdint>

#include "gfx/screens.h"

namespace quillex {

void FillRect(Screens& screens, int16_t x, int16_t y, int16_t width, int16_t height,
              uint8_t colour);
// Outline of the box from (x, y) to (x + width, y + height), both corners included.
void FrameRect(Screens& screens, int16_t x, int16_t y, int16_t width, int16_t height,
               uint8_t colour);
// Fills record (4 + width * height bytes) with the size and that rectangle of DrawTarget.
void SaveRect(Screens& screens, int16_t x, int16_t y, int16_t width, int16_t height,
              uint8_t* record);
// Writes a record, 255 included, with its top-left at (x, y).
void RestoreRect(Screens& screens, int16_t x, int16_t y, const uint8_t* record);
// Writes a sprite with its top-left at (x, y), leaving the pixels under 255 alone.
void DrawSprite(Screens& screens, int16_t x, int16_t y, const uint8_t* sprite);

// The plain content filter: copies the rectangle from source to the same place in destination.
void CopyRect(int16_t x, int16_t y, int16_t width, int16_t height, const uint8_t* source,
              uint8_t* destination);

// Byte runs inside 64 KB blocks, lowest offset first; each offset wraps within its own block.
// Ranges never overlap.
void CopyBlock(const uint8_t* sourceBlock, uint16_t sourceOffset, uint8_t* destinationBlock,
               uint16_t destinationOffset, uint16_t count);
void FillBlock(uint8_t* block, uint16_t offset, uint16_t count, uint8_t value);
// The same from the start of each block.
inline void CopyBlock(const uint8_t* sourceBlock, uint8_t* destinationBlock, uint16_t count) {
  CopyBlock(sourceBlock, 0, destinationBlock, 0, count);
}
inline void FillBlock(uint8_t* block, uint16_t count, uint8_t value) {
  FillBlock(block, 0, count, value);
}

inline int16_t Min(int16_t a, int16_t b) {
  return a <= b ? a : b;
}
inline int16_t Max(int16_t a, int16_t b) {
  return a > b ? a : b;
}

}  // namespace quillex

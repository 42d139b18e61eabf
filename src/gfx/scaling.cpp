// Point-sampled scaling: one fixed-point add and one byte copy per output pixel; the divisions
// happen once per sprite (the step) and once per output row (the source row).
#include "gfx/scaling.h"

#include "carried/carried.h"
#include "gfx/sprite.h"

namespace quillex {

void SetScale(Scaler& scaler, uint16_t sourceWidth, uint16_t destinationWidth) {
  if (sourceWidth == 0 || destinationWidth == 0) {
    scaler.ScaleCount = 0;
    scaler.ScaleStep = 0;
    return;
  }
  scaler.ScaleCount = destinationWidth;
  scaler.ScaleStep = static_cast<uint16_t>((static_cast<uint32_t>(sourceWidth) * 256u) /
                                           static_cast<uint32_t>(destinationWidth));
}

void ScaleRow(const Scaler& scaler, const uint8_t* sourceRow, uint8_t* destinationRow) {
  // The position's integer part is not limited to 8 bits: it grows past 255 on wide rows.
  uint32_t position = 0;
  for (uint16_t k = 0; k < scaler.ScaleCount; ++k) {
    destinationRow[k] = sourceRow[position >> 8];
    position += scaler.ScaleStep;
  }
}

void ScaleSprite(Scaler& scaler, const uint8_t* source, uint8_t* destination, uint16_t width,
                 uint16_t height) {
  const uint16_t sourceWidth = SpriteWidth(source);
  const uint16_t sourceHeight = SpriteHeight(source);
  SetScale(scaler, sourceWidth, width);
  const uint8_t* sourcePixels = SpritePixels(source);
  uint8_t* destinationPixels = SpritePixels(destination);
  for (uint32_t i = 0; i < height; ++i) {
    const uint32_t row = (i * sourceHeight) / height;
    ScaleRow(scaler, sourcePixels + row * sourceWidth, destinationPixels + i * width);
  }
  SetSpriteSize(destination, width, height);
}

void ScalePicture(Scaler& scaler, uint8_t* scaledPicture, uint16_t width, uint16_t height) {
  ScaleSprite(scaler, carried::Picture, scaledPicture, width, height);
}

}  // namespace quillex

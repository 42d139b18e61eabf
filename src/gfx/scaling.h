// Point-sampled sprite scaling, the fixed-point step rounded down.
#pragma once
#include <cstdint>

namespace quillex {

struct Scaler {
  uint16_t ScaleCount = 0;  // output pixels per row
  uint16_t ScaleStep = 0;   // source columns per output column, times 256, rounded down
};

// A width of 0 on either side makes rows of no pixels.
void SetScale(Scaler& scaler, uint16_t sourceWidth, uint16_t destinationWidth);
void ScaleRow(const Scaler& scaler, const uint8_t* sourceRow, uint8_t* destinationRow);
// Makes destination a width x height copy of source; the header is written last.
void ScaleSprite(Scaler& scaler, const uint8_t* source, uint8_t* destination, uint16_t width,
                 uint16_t height);
// ScaleSprite(Picture, scaledPicture, width, height).
void ScalePicture(Scaler& scaler, uint8_t* scaledPicture, uint16_t width, uint16_t height);

}  // namespace quillex

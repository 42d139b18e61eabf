// A band of flames along the bottom of a window's interior; heat lives in FireBuffer.
#pragma once
#include <cstdint>

#include "gfx/screens.h"
#include "machine/random.h"
#include "windows/show_object.h"

namespace quillex {

class FireStrip : public ShowObject {
 public:
  int16_t X = 0;  // 0: the window has no strip
  int16_t Bottom = 0;
  int16_t Width = 0;   // Width + 1 columns
  int16_t Height = 0;  // Height + 1 rows
  int16_t Top = 0;
  uint8_t* Heat = nullptr;  // FireBuffer
  uint16_t Base = 0;        // offset of the cell (X, Bottom); seeding wraps within the block

  void Init(uint8_t* fireBuffer, int16_t x, int16_t bottom, int16_t width, int16_t height);
  // Hot cells across the middle of the bottom row, Width div 16 cold cells at each end.
  void SeedBottomRow(RandomSource& random);
  // One frame of fire, painted into DrawTarget.
  void Update(Screens& screens, RandomSource& random);
  // Moves heat from row into row - 1 of the fire buffer.
  static void PropagateRow(uint8_t* fireBuffer, int16_t c0, int16_t row, int16_t n, uint16_t seed);
};

// Copies the cells above 204 of the rectangle from source to destination.
void TransferHeat(int16_t x, int16_t y, int16_t width, int16_t height, const uint8_t* source,
                  uint8_t* destination);

}  // namespace quillex

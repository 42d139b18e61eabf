// Tables derived once from the palette so that the filters work by lookup alone.
#pragma once
#include <cstdint>

namespace quillex {

struct ColourTables {
  uint8_t GreyLevel[256] = {};
  uint8_t RedOf[256] = {};
  uint8_t GreenOf[256] = {};
  uint8_t BlueOf[256] = {};
  uint8_t GreyToIndex[64] = {};
  uint8_t IndexToGrey[256] = {};
  uint8_t EdgeRamp[155] = {};
  // 32,768 cells r * 1024 + g * 32 + b (5-bit levels), taken from the arena by the build.
  uint8_t* ColourCube = nullptr;
};

// Fills every table from a 768-byte palette; cube is the 32,768-byte block for ColourCube.
// Returns the distance tests the cube's nearest-colour search made: the bulk of the work.
uint32_t BuildColourTables(ColourTables& tables, const uint8_t* palette, uint8_t* cube);

}  // namespace quillex

// Window content filters: move a rectangle from source to destination, transformed.
#pragma once
#include <cstdint>

#include "imaging/colour_tables.h"

namespace quillex {

using ContentFilter = void (*)(const ColourTables& tables, int16_t x, int16_t y, int16_t width,
                               int16_t height, const uint8_t* source, uint8_t* destination);

// CopyRect as a content filter.
void PlainFilter(const ColourTables& tables, int16_t x, int16_t y, int16_t width, int16_t height,
                 const uint8_t* source, uint8_t* destination);
void EdgeFilter(const ColourTables& tables, int16_t x, int16_t y, int16_t width, int16_t height,
                const uint8_t* source, uint8_t* destination);
void GreyFilter(const ColourTables& tables, int16_t x, int16_t y, int16_t width, int16_t height,
                const uint8_t* source, uint8_t* destination);
void BlurFilter(const ColourTables& tables, int16_t x, int16_t y, int16_t width, int16_t height,
                const uint8_t* source, uint8_t* destination);

}  // namespace quillex

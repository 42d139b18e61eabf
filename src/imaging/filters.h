// Window content filters: move a rectangle from source to destination, transformed.
#pragma once
#include <cstdint>

#include "gfx/screens.h"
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

// Reports the work of one filter's pass over a width x height rectangle.
void ReportFilterWork(const Screens& screens, ContentFilter filter, int16_t width, int16_t height);

}  // namespace quillex

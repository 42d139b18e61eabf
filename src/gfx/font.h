// The show's proportional 6-pixel bitmap font and its text operations, drawing into DrawTarget.
#pragma once
#include <cstdint>
#include <string_view>

#include "gfx/screens.h"

namespace quillex {

// A length-prefixed string: one length byte, then at most 255 characters.
struct ShortString {
  uint8_t length = 0;
  char chars[255] = {};
};
// Cuts at 255 characters.
ShortString ToShortString(std::string_view text);

// Draws width columns of a glyph; the first column lands at x + 1.
void DrawGlyph(Screens& screens, int16_t x, int16_t y, int16_t width, uint8_t colour,
               const uint8_t* columns);
// Pen starts at x, glyph tops on row y.
void DrawText(Screens& screens, int16_t x, int16_t y, uint8_t colour, const ShortString& text);
uint16_t TextWidth(const ShortString& text);
// Centred horizontally on x and vertically on y (rows y - 3 .. y + 2).
void DrawTextCentred(Screens& screens, int16_t x, int16_t y, uint8_t colour,
                     const ShortString& text);

}  // namespace quillex

// Bevels, panels and window frames, and two small rectangle helpers.
#pragma once
#include <cstdint>

#include "gfx/font.h"
#include "gfx/screens.h"

namespace quillex {

struct Rect {
  int16_t Left, Top, Right, Bottom;  // inclusive; Left 7FFFh marks an empty rect
};
struct Point {
  int16_t x, y;
  bool operator==(const Point&) const = default;
};

bool PointInRect(int16_t px, int16_t py, const Rect& rect);
Point RectCentre(const Rect& rect);

void DrawBevel(Screens& screens, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t light,
               uint8_t dark);
// An empty title draws the three rings only.
void DrawPanel(Screens& screens, int16_t x, int16_t y, int16_t w, int16_t h,
               const ShortString& title);
void DrawWindowFrame(Screens& screens, int16_t x, int16_t y, int16_t w, int16_t h,
                     const ShortString& title);

}  // namespace quillex

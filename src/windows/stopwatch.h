// The "Clock" window: MM:SS.cc since Ticks stood at 75, in seven-segment digits.
#pragma once
#include <cstdint>

#include "windows/window.h"

namespace quillex {

inline constexpr uint8_t DigitRadices[6] = {10, 10, 10, 6, 10, 6};

void DrawDigitGlyph(Screens& screens, int16_t x, int16_t y, int g);

class StopwatchWindow : public Window {
 public:
  using Window::Window;
  void Open(int16_t x, int16_t y, int16_t width, int16_t height);
  void Draw() override;
};

}  // namespace quillex

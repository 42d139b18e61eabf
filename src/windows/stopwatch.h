// The "Clock" window: MM:SS.cc since Ticks stood at 75, in seven-segment digits.
#pragma once
#include <array>
#include <cstdint>

#include "windows/window.h"

namespace quillex {

inline constexpr uint8_t DigitRadices[6] = {10, 10, 10, 6, 10, 6};

// Glyph g (0..9 digits, 10 colon, 11 point) of the carried set into DrawTarget, 255 skipped.
void DrawDigitGlyph(Screens& screens, int16_t x, int16_t y, int g);

// The readout's six digits at the given tick count, rightmost (hundredths) first.
std::array<uint8_t, 6> StopwatchDigits(uint16_t ticks);

class StopwatchWindow : public Window {
 public:
  using Window::Window;
  void Open(int16_t x, int16_t y, int16_t width, int16_t height);
  void Draw() override;
};

}  // namespace quillex

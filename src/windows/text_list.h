// "Greetings" and "Credits": lines revealed one every 21 ticks, each fading in to white.
#pragma once
#include <cstdint>

#include "windows/window.h"

namespace quillex {

class TextListWindow : public Window {
 public:
  using Window::Window;
  const char* const* Lines = nullptr;
  int16_t LastIndex = 0;
  int16_t Shown = 0;
  uint16_t RevealTick = 0;

  void Open(int16_t x, int16_t y, int16_t width, int16_t height, const ShortString* title,
            const char* const* lines, int16_t lastIndex);
  void Draw() override;
  // Grey level (0..63) of a revealed line at the current tick.
  uint8_t LineLevel(int16_t i) const;
};

}  // namespace quillex

/*
 * Shows a list of text lines in a window, revealing them one at a time as the desktop tick counter
 * advances. Draw moves Shown and RevealTick forward, then asks LineLevel for each drawn line's
 * grey level. GreyToIndex turns that level into a palette index.
 */
#include "windows/text_list.h"

#include "carried/colours.h"

namespace quillex {

namespace {

constexpr uint16_t RevealInterval = 20;  // a line appears once more ticks than this have passed
constexpr int White = 63;

}  // namespace

void TextListWindow::Open(int16_t x, int16_t y, int16_t width, int16_t height,
                          const ShortString* title, const char* const* lines, int16_t lastIndex) {
  if (Alive != 0) return;
  Window::Open(x, y, width, height, title, nullptr, PlainFilter, nullptr, nullptr, false);
  Lines = lines;
  LastIndex = lastIndex;
}

uint8_t TextListWindow::LineLevel(int16_t i) const {
  // Only the newest revealed line fades; every earlier one is full white.
  if (i + 1 < Shown) return White;
  // The newest line rises out of the window fill to white over RevealInterval ticks.
  const auto since =
      static_cast<uint16_t>(desktop_.ticks.load(std::memory_order_relaxed) - RevealTick);
  // For example, 10 ticks after the reveal this gives 10 * 63 / 20 = 31, capped at 63 from 20
  // ticks on.
  const int rising = static_cast<int>(since) * White / RevealInterval;
  const int level = rising < White ? rising : White;
  const int floor = desktop_.tables.GreyLevel[colours::WindowFill];
  // The level never drops below the window fill's own grey, so a line never looks darker than its
  // background.
  return static_cast<uint8_t>(level > floor ? level : floor);
}

void TextListWindow::Draw() {
  if (Alive == 0) return;
  Screens& screens = desktop_.screens;
  DrawTargetSwitch toBack(screens, screens.BackBuffer);
  DrawWindowFrame(screens, X, Y, Width, Height, *Title);

  const uint16_t now = desktop_.ticks.load(std::memory_order_relaxed);
  // At most one line is revealed per Draw, once more than 20 ticks have passed. The reveal comes
  // before the loop, so a new line starts at the fill grey.
  if (static_cast<uint16_t>(now - RevealTick) > RevealInterval) {
    RevealTick = now;
    Shown = static_cast<int16_t>(Shown + 1);
  }

  const auto centre = static_cast<int16_t>(X + (static_cast<uint16_t>(Width) >> 1) - 2);
  for (int16_t i = 0; i <= LastIndex && i < Shown; ++i) {
    const uint8_t colour = desktop_.tables.GreyToIndex[LineLevel(i)];
    DrawTextCentred(screens, centre, static_cast<int16_t>(Y + 20 + 8 * i), colour,
                    ToShortString(Lines[i]));
  }
}

}  // namespace quillex

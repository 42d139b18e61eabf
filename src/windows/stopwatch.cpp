/*
 * Draws the Clock window, re-reading the desktop tick counter on every Draw: its frame, then six
 * digits of elapsed time with a point and a colon. StopwatchDigits turns the tick count into
 * digits through ElapsedHundredths and DigitRadices. Draw then places them right to left with
 * DrawDigitGlyph into BackBuffer.
 */
#include "windows/stopwatch.h"

#include "carried/carried.h"

namespace quillex {

namespace {

constexpr int GlyphWidth = 12;
constexpr int GlyphHeight = 14;
constexpr int GlyphBytes = GlyphWidth * GlyphHeight;
constexpr uint16_t StartTicks = 75;
constexpr int DigitPitch = 15;
constexpr int SeparatorPitch = 7;

// A function-local static, because the window keeps only a pointer to its title, so the string
// must outlive it.
const ShortString& ClockTitle() {
  static const ShortString title = ToShortString("Clock");
  return title;
}

// Hundredths of a second since Ticks stood at 75; 182 ticks are ten seconds.
int32_t ElapsedHundredths(uint16_t ticks) {
  // The subtraction is done in 16 bits, so a count below 75 wraps: ticks 0 reads as 65461 ticks
  // elapsed.
  const auto elapsed = static_cast<uint16_t>(ticks - StartTicks);
  // 182 ticks give 1000 hundredths, 10.00 s, and the largest product, 65535 * 1000, still fits in
  // int32.
  return static_cast<int32_t>(elapsed) * 1000 / 182;
}

}  // namespace

void DrawDigitGlyph(Screens& screens, int16_t x, int16_t y, int g) {
  uint8_t* target = screens.DrawTarget.load(std::memory_order_relaxed);
  const uint8_t* glyph = carried::DigitGlyphs + g * GlyphBytes;
  uint16_t rowStart = PixelOffset(x, y);
  for (int row = 0; row < GlyphHeight; ++row) {
    for (int column = 0; column < GlyphWidth; ++column) {
      const uint8_t pixel = glyph[row * GlyphWidth + column];
      if (pixel != 255) target[static_cast<uint16_t>(rowStart + column)] = pixel;
    }
    // Offsets stay in uint16 and rows are 320 bytes apart, so addressing wraps within 64 KiB.
    rowStart = static_cast<uint16_t>(rowStart + 320);
  }
}

std::array<uint8_t, 6> StopwatchDigits(uint16_t ticks) {
  std::array<uint8_t, 6> digits{};
  int32_t t = ElapsedHundredths(ticks);
  // Each radix peels off one digit, lowest first. For example, 1000 gives {0,0,0,1,0,0}, drawn as
  // 00:10.00. Anything from 360000 up loses its higher part.
  for (int i = 0; i < 6; ++i) {
    digits[i] = static_cast<uint8_t>(t % DigitRadices[i]);
    t /= DigitRadices[i];
  }
  return digits;
}

void StopwatchWindow::Open(int16_t x, int16_t y, int16_t width, int16_t height) {
  if (Alive != 0) return;
  Window::Open(x, y, width, height, &ClockTitle(), nullptr, PlainFilter, nullptr, nullptr, false);
}

void StopwatchWindow::Draw() {
  if (Alive == 0) return;
  Screens& screens = desktop_.screens;
  DrawTargetSwitch toBack(screens, screens.BackBuffer);
  DrawWindowFrame(screens, X, Y, Width, Height, *Title);

  const std::array<uint8_t, 6> digits =
      StopwatchDigits(desktop_.ticks.load(std::memory_order_relaxed));
  // The readout is 101 pixels wide, right-aligned on px - 4; halvings unsigned.
  int px = X + 3 + (static_cast<uint16_t>(Width + 101) >> 1);
  const auto py = static_cast<int16_t>(Y + 4 + (static_cast<uint16_t>(Height - 14) >> 1));
  // Drawing runs right to left. With X 0 and Width 199, px starts at 153, hundredths land at 138,
  // the point (glyph 11) at 116, the colon (glyph 10) at 79 and the last digit at 49.
  for (int i = 0; i < 6; ++i) {
    if (i == 2 || i == 4) {
      px -= SeparatorPitch;
      DrawDigitGlyph(screens, static_cast<int16_t>(px), py, 12 - i / 2);
    }
    px -= DigitPitch;
    DrawDigitGlyph(screens, static_cast<int16_t>(px), py, digits[i]);
  }
}

}  // namespace quillex

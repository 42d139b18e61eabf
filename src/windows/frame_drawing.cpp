/*
 * Draws bevelled window frames and panels with an optional title bar and close box, plus small
 * rectangle helpers. DrawWindowFrame fills the area, then draws a panel one pixel narrower and
 * shorter. DrawPanel layers an outer bevel, a mid ring and an inverted inner bevel, and adds the
 * title bar, close box and centred title only when the title is not empty. Coordinate arithmetic
 * stays in 16-bit signed values through Add.
 */
#include "windows/frame_drawing.h"

#include "carried/colours.h"
#include "gfx/primitives.h"

namespace quillex {

namespace {

// A rect whose Left holds this mark counts as empty, and RectCentre gives (0, 0) for it.
constexpr int16_t EmptyMark = 0x7FFF;

using namespace colours;
constexpr uint8_t Ink = 0;

int16_t Add(int16_t a, int b) {
  return static_cast<int16_t>(a + b);
}

// The centre of an inclusive span, halving the count as an unsigned word.
int16_t SpanCentre(int16_t low, int16_t high) {
  const auto count = static_cast<uint16_t>(high - low + 1);
  // E.g. 10..19 has count 10 and centre 15; 10..20 has count 11 and also centre 15.
  return static_cast<int16_t>(low + (count >> 1));
}

}  // namespace

// Inclusive on all four edges.
bool PointInRect(int16_t px, int16_t py, const Rect& rect) {
  return rect.Left <= px && px <= rect.Right && rect.Top <= py && py <= rect.Bottom;
}

Point RectCentre(const Rect& rect) {
  if (rect.Left == EmptyMark) return {0, 0};
  return {SpanCentre(rect.Left, rect.Right), SpanCentre(rect.Top, rect.Bottom)};
}

void DrawBevel(Screens& screens, int16_t x, int16_t y, int16_t w, int16_t h, uint8_t light,
               uint8_t dark) {
  FrameRect(screens, x, y, w, h, light);
  // The dark shadow runs along row y + h from x + 1 and down column x + w from y + 1, one pixel
  // off the light frame's corner.
  FillRect(screens, Add(x, 1), Add(y, h), w, 1, dark);
  FillRect(screens, Add(x, w), Add(y, 1), 1, h, dark);
}

void DrawPanel(Screens& screens, int16_t x, int16_t y, int16_t w, int16_t h,
               const ShortString& title) {
  DrawBevel(screens, x, y, w, h, BevelLight, BevelDark);
  FrameRect(screens, Add(x, 1), Add(y, 1), Add(w, -2), Add(h, -2), RingMid);
  DrawBevel(screens, Add(x, 2), Add(y, 2), Add(w, -4), Add(h, -4), BevelDark, BevelLight);
  // Without a title the panel is just its three nested frames.
  if (title.length == 0) return;

  FillRect(screens, Add(x, 3), Add(y, 3), Add(w, -5), 7, TitleBar);
  FillRect(screens, Add(x, 3), Add(y, 10), Add(w, -5), 1, BevelDark);

  FillRect(screens, Add(x, 3), Add(y, 3), 8, 7, CloseFill);
  FrameRect(screens, Add(x, 3), Add(y, 3), 7, 6, CloseOutline);
  FillRect(screens, Add(x, 4), Add(y, 9), 6, 1, CloseShadow);
  FillRect(screens, Add(x, 10), Add(y, 4), 1, 6, CloseShadow);
  FillRect(screens, Add(x, 5), Add(y, 6), 4, 1, Ink);

  // The title centres on x + 3 + w / 2, halving w as unsigned; e.g. x 20, w 100 gives 73.
  const auto half = static_cast<int16_t>(static_cast<uint16_t>(w) >> 1);
  DrawTextCentred(screens, Add(x, 3 + half), Add(y, 7), Ink, title);
}

void DrawWindowFrame(Screens& screens, int16_t x, int16_t y, int16_t w, int16_t h,
                     const ShortString& title) {
  FillRect(screens, x, y, w, h, WindowFill);
  DrawPanel(screens, x, y, Add(w, -1), Add(h, -1), title);
}

}  // namespace quillex

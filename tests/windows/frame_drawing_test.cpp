/*
 * Checks the rectangle helpers and the window frame painter against fixed pixel values.
 * PointInRect counts all four edges as inside and takes signed coordinates. RectCentre adds half
 * the inclusive span to the near edge and gives (0, 0) for a rect marked empty. DrawWindowFrame
 * writes through the current draw target, which is Scratch unless a DrawTargetSwitch redirects it.
 */
#include "windows/frame_drawing.h"

#include "support/guarded_test.h"
#include "windows_fixture.h"

namespace quillex::testing {
namespace {

TEST(RectTest, PointInRectIsInclusiveAndSigned) {
  // Spans x -5..3 and y 10..17; the cases hit the corners and the first pixel past each edge.
  const Rect box{-5, 10, 3, 17};
  struct Case {
    int16_t x, y;
    bool inside;
  };
  for (const Case& c :
       {Case{-5, 10, true}, Case{3, 17, true}, Case{-5, 17, true}, Case{-6, 12, false},
        Case{4, 12, false}, Case{0, 9, false}, Case{0, 18, false}, Case{-1, 14, true}}) {
    EXPECT_EQ(PointInRect(c.x, c.y, box), c.inside) << c.x << "," << c.y;
  }
}

TEST(RectTest, RectCentre) {
  // Half the inclusive span goes onto the near edge: 50 - 43 + 1 = 8, halved to 4, gives 47; 25 -
  // 18 + 1 = 8 gives 22.
  EXPECT_EQ(RectCentre(Rect{43, 18, 50, 25}), (Point{47, 22}));
  // A one-pixel rect has span 1, which halves to 0, so its centre is its own corner.
  EXPECT_EQ(RectCentre(Rect{10, 10, 10, 10}), (Point{10, 10}));
  // The empty mark wins whatever the other edges hold.
  EXPECT_EQ(RectCentre(Rect{0x7FFF, 100, 200, 300}), (Point{0, 0}));
  EXPECT_EQ(RectCentre(Rect{0x7FFF, -3, -9, 4}), (Point{0, 0}));
  // The count is halved as an unsigned word: an inverted rect does not round toward zero.
  EXPECT_EQ(RectCentre(Rect{10, 10, 7, 10}), (Point{static_cast<int16_t>(10 + (0xFFFE >> 1)), 10}));
}

class FrameTest : public GuardedTest<WindowsFixture> {};

TEST_F(FrameTest, WindowFrameCoversExactlyItsRectangle) {
  const ShortString title = ToShortString("T");
  constexpr int x = 40, y = 30, w = 60, h = 40;
  constexpr uint8_t untouched = 5;
  // Every byte the frame writes differs from this fill, so coverage shows pixel by pixel.
  std::fill(scratch.begin(), scratch.end(), untouched);
  DrawWindowFrame(screens, x, y, w, h, title);
  // Scans a two-pixel margin around the rect, so any write outside it fails too.
  for (int py = y - 2; py < y + h + 2; ++py) {
    for (int px = x - 2; px < x + w + 2; ++px) {
      const bool inside = px >= x && px < x + w && py >= y && py < y + h;
      EXPECT_EQ(At(scratch, px, py) != untouched, inside) << px << "," << py;
    }
  }
  EXPECT_EQ(At(scratch, x, y), 231);                  // raised ring, light corner
  EXPECT_EQ(At(scratch, x + w - 1, y), 231);          // top-right stays light
  EXPECT_EQ(At(scratch, x, y + h - 1), 231);          // bottom-left stays light
  EXPECT_EQ(At(scratch, x + w - 1, y + h - 1), 244);  // bottom-right dark
  EXPECT_EQ(At(scratch, x + 1, y + 20), 227);
  EXPECT_EQ(At(scratch, x + 2, y + 20), 244);  // sunken inner ring
  EXPECT_EQ(At(scratch, x + w - 3, y + 20), 231);
  EXPECT_EQ(At(scratch, x + w - 5, y + 5), 233);  // title bar
  EXPECT_EQ(At(scratch, x + 20, y + 10), 244);    // line under it
  EXPECT_EQ(At(scratch, x + 3, y + 3), 234);      // close box outline
  EXPECT_EQ(At(scratch, x + 4, y + 4), 232);
  EXPECT_EQ(At(scratch, x + 10, y + 3), 234);
  EXPECT_EQ(At(scratch, x + 10, y + 4), 228);  // its shadow
  EXPECT_EQ(At(scratch, x + 7, y + 9), 228);
  for (int px = x + 5; px <= x + 8; ++px) EXPECT_EQ(At(scratch, px, y + 6), 0);
  EXPECT_EQ(At(scratch, x + 4, y + 6), 232);
  EXPECT_EQ(At(scratch, x + 4, y + 12), 226);  // interior
  EXPECT_EQ(At(scratch, x + w - 4, y + h - 4), 226);
}

TEST_F(FrameTest, PanelWithoutTitleDrawsTheRingsOnly) {
  // A default ShortString is the empty title; the fill then reaches where the titled frame has its
  // title bar and close box.
  const ShortString empty;
  DrawWindowFrame(screens, 10, 10, 50, 30, empty);
  EXPECT_EQ(At(scratch, 13, 13), 226);
  EXPECT_EQ(At(scratch, 40, 15), 226);
  EXPECT_EQ(At(scratch, 20, 20), 226);
  // Two in from the left edge, the sunken inner ring as at x + 2 in the titled frame.
  EXPECT_EQ(At(scratch, 12, 20), 244);
}

TEST_F(FrameTest, FrameGoesToTheDrawTarget) {
  const ShortString title = ToShortString("T");
  {
    // Drawing goes to BackBuffer until this block ends.
    DrawTargetSwitch toBack(screens, screens.BackBuffer);
    DrawWindowFrame(screens, 0, 0, 20, 20, title);
  }
  EXPECT_EQ(At(back, 5, 15), 226);
  EXPECT_EQ(At(scratch, 5, 15), 0);
  // Leaving the block set the draw target back to Scratch.
  EXPECT_EQ(screens.DrawTarget.load(), screens.Scratch);
}

}  // namespace
}  // namespace quillex::testing

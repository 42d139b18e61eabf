/*
 * Checks the stopwatch readout and its window. StopwatchDigits turns a tick count into the six
 * digits of MM:SS.cc, rightmost digit first, with 75 ticks reading zero. The window opens titled
 * Clock with no picture, backdrop, overlay or fire, and ignores a second Open. Its Draw writes
 * eight 12 by 14 glyph boxes into BackBuffer on rows 45 to 58 and leaves Scratch and the draw
 * target as they were.
 */
#include "windows/stopwatch.h"

#include <array>

#include "carried/carried.h"
#include "support/guarded_test.h"
#include "windows_fixture.h"

namespace quillex::testing {
namespace {

struct ReadoutCase {
  uint16_t ticks;
  std::array<uint8_t, 6> digits;  // MM:SS.cc, left to right
};

// 76 ticks read 00:00.05 and 257 exactly one second; 1165 and 1167 fall on either side of the
// first minute.
TEST(StopwatchDigitsTest, Readouts) {
  for (const ReadoutCase& c :
       {ReadoutCase{75, {0, 0, 0, 0, 0, 0}}, ReadoutCase{257, {0, 0, 1, 0, 0, 0}},
        ReadoutCase{1165, {0, 0, 5, 9, 8, 9}}, ReadoutCase{1167, {0, 1, 0, 0, 0, 0}},
        ReadoutCase{1380, {0, 1, 1, 1, 7, 0}}, ReadoutCase{76, {0, 0, 0, 0, 0, 5}}}) {
    // Index 0 is the rightmost digit, so left-to-right digit i sits at 5 - i.
    const std::array<uint8_t, 6> rightFirst = StopwatchDigits(c.ticks);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rightFirst[5 - i], c.digits[i]) << c.ticks << " " << i;
  }
}

class StopwatchTest : public GuardedTest<WindowsFixture> {
 protected:
  StopwatchWindow clock{desktop};
};

TEST_F(StopwatchTest, OpensAsClockWithoutExtras) {
  clock.Open(200, 30, 116, 36);
  EXPECT_EQ(clock.Alive, 1);
  ASSERT_NE(clock.Title, nullptr);
  EXPECT_EQ(std::string(clock.Title->chars, clock.Title->length), "Clock");
  EXPECT_EQ(clock.Image, nullptr);
  EXPECT_EQ(clock.Backdrop, nullptr);
  EXPECT_EQ(clock.Overlay, nullptr);
  EXPECT_EQ(clock.Filter, PlainFilter);
  EXPECT_EQ(clock.Fire.X, 0);
  // The first Open took its creation time from the fixture's starting 100 ticks; this later Open
  // must change neither that nor the position.
  ticks = 300;
  clock.Open(0, 0, 50, 50);
  EXPECT_EQ(clock.X, 200);
  EXPECT_EQ(clock.Created, 100);
}

TEST_F(StopwatchTest, GlyphsStandInTheirColumns) {
  clock.Open(200, 30, 116, 36);
  ticks = 75;
  // A frame-only reference: BackBuffer points at it only while the frame is drawn.
  GuardedBlock frameOnly(0);
  screens.BackBuffer = frameOnly.data();
  {
    DrawTargetSwitch toBack(screens, screens.BackBuffer);
    DrawWindowFrame(screens, 200, 30, 116, 36, *clock.Title);
  }
  screens.BackBuffer = back.data();
  clock.Draw();
  EXPECT_EQ(screens.DrawTarget.load(), screens.Scratch);
  EXPECT_EQ(std::count(scratch.begin(), scratch.end(), 0), 65536);

  // Left columns of the boxes for M, M, colon, S, S, point, c, c; the colon and point boxes lie 7
  // from the next box, so 12-wide boxes overlap there.
  const int columns[] = {207, 222, 237, 244, 259, 274, 281, 296};
  std::array<int, 8> changed{};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Any pixel that differs from the frame-only reference must lie inside one box.
      if (At(back, x, y) == frameOnly[PixelOffset(x, y)]) continue;
      int box = -1;
      for (int k = 0; k < 8; ++k) {
        if (x >= columns[k] && x < columns[k] + 12 && y >= 45 && y <= 58) box = k;
      }
      ASSERT_NE(box, -1) << "stray pixel at " << x << "," << y;
      ++changed[box];
    }
  }
  for (int k = 0; k < 8; ++k) EXPECT_GT(changed[k], 0) << "glyph at column " << columns[k];
}

// At 02:34.56 every box shows a different glyph. The readout is drawn from the right, so a
// glyph's transparent pixels show the frame or the separator drawn before it.
TEST_F(StopwatchTest, EachBoxHoldsItsGlyph) {
  clock.Open(200, 30, 116, 36);
  ticks = 75 + 2813;  // 2,813 ticks are 15,456 hundredths
  GuardedBlock expected(0);
  {
    DrawTargetSwitch toFrame(screens, expected.data());
    DrawWindowFrame(screens, 200, 30, 116, 36, *clock.Title);
  }
  const int columns[] = {207, 222, 237, 244, 259, 274, 281, 296};
  const int glyphs[] = {0, 2, 10, 3, 4, 11, 5, 6};  // 10 the colon, 11 the point
  // Built right to left like the readout, so where the colon or point box overlaps its right
  // neighbour, its opaque pixels win.
  for (int k = 7; k >= 0; --k) {
    const uint8_t* glyph = carried::DigitGlyphs + glyphs[k] * 12 * 14;
    for (int row = 0; row < 14; ++row) {
      for (int column = 0; column < 12; ++column) {
        const uint8_t pixel = glyph[row * 12 + column];
        // 255 marks a transparent glyph pixel.
        if (pixel != 255) At(expected, columns[k] + column, 45 + row) = pixel;
      }
    }
  }
  clock.Draw();
  for (int k = 0; k < 8; ++k) {
    int mismatches = 0;
    for (int y = 45; y < 45 + 14; ++y) {
      for (int x = columns[k]; x < columns[k] + 12; ++x) {
        mismatches += At(back, x, y) != At(expected, x, y);
      }
    }
    EXPECT_EQ(mismatches, 0) << "box " << k << " should hold glyph " << glyphs[k];
  }
  // The whole buffer must match, so Draw wrote nothing outside the boxes.
  EXPECT_EQ(back.Bytes(), expected.Bytes());
}

TEST_F(StopwatchTest, ClosedClockDrawsNothing) {
  // Never opened, so Draw must write nothing.
  clock.Draw();
  EXPECT_EQ(std::count(back.begin(), back.end(), 0), 65536);
}

}  // namespace
}  // namespace quillex::testing

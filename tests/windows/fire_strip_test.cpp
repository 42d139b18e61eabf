#include "windows/fire_strip.h"

#include "support/guarded_test.h"
#include "windows_fixture.h"

namespace quillex::testing {
namespace {

constexpr uint8_t Marker = 99;

class FireTest : public GuardedTest<WindowsFixture> {
 protected:
  uint8_t* Fire() { return fire.data(); }
};

TEST_F(FireTest, StripWithoutColumnDoesNothing) {
  FireStrip strip;
  std::fill(fire.begin(), fire.end(), 215);
  const uint32_t state = random.State();
  strip.Update(screens, random);
  EXPECT_EQ(random.State(), state);
  EXPECT_EQ(std::count(fire.begin(), fire.end(), 215), 65536);
  EXPECT_EQ(std::count(scratch.begin(), scratch.end(), 0), 65536);
}

TEST_F(FireTest, InitPlacesTheStrip) {
  FireStrip strip;
  strip.Init(Fire(), 43, 186, 234, 64);
  EXPECT_EQ(strip.Top, 122);
  EXPECT_EQ(strip.Heat, Fire());
  EXPECT_EQ(strip.Base, 43 + 320 * 186);
}

TEST_F(FireTest, SeedingHotMiddleAndColdBands) {
  struct Case {
    int16_t width;
    int edge;
  };
  for (const Case& c : {Case{234, 14}, Case{104, 6}, Case{15, 0}, Case{1, 0}}) {
    std::fill(fire.begin(), fire.end(), Marker);
    FireStrip strip;
    strip.Init(Fire(), 43, 186, c.width, 64);
    strip.SeedBottomRow(random);
    for (int i = 0; i <= c.width; ++i) {
      const bool hot = i >= c.edge && i <= c.width - c.edge;
      if (hot) {
        EXPECT_GE(At(fire, 43 + i, 186), 220) << c.width << ": " << i;
        EXPECT_LE(At(fire, 43 + i, 186), 223) << c.width << ": " << i;
      } else {
        EXPECT_EQ(At(fire, 43 + i, 186), 204) << c.width << ": " << i;
      }
    }
    EXPECT_EQ(At(fire, 42, 186), Marker);
    EXPECT_EQ(At(fire, 44 + c.width, 186), Marker);
  }
}

// Hand-worked passes over a row holding one hot cell at column 101 (offset 3301, low byte 229).
struct PassCase {
  uint8_t heat;
  uint16_t seed;
  int landsAt;  // column of row 9 written with the passed heat; -1: none
  uint8_t passed;
};

TEST_F(FireTest, OneHotCellRisesWithItsDrift) {
  for (const PassCase& c : {PassCase{211, 0, -1, 0},
                            PassCase{212, 0, 102, 212},      // v 17: odd, heat passes, drifts right
                            PassCase{212, 1, 101, 211},      // v 16: even, cools by 1, straight up
                            PassCase{212, 3, 100, 212},      // v 18: even, r 0, up-left
                            PassCase{212, 51, 102, 210}}) {  // v 2: even, cools by 2, up-right
    std::fill(fire.begin(), fire.end(), 204);
    for (int x = 95; x < 115; ++x) At(fire, x, 9) = Marker;
    At(fire, 101, 10) = c.heat;
    FireStrip::PropagateRow(Fire(), 100, 10, 8, c.seed);
    for (int x = 95; x < 115; ++x) {
      uint8_t expected = Marker;
      if (x >= 100 && x < 108) expected = 204;  // cold cells examined
      if (c.heat >= 212 && (x == 101 || x == 102))
        expected = Marker;  // hot cell and the skipped one
      if (x == c.landsAt) expected = c.passed;
      EXPECT_EQ(At(fire, x, 9), expected) << int{c.heat} << "/" << c.seed << " x " << x;
    }
  }
}

TEST_F(FireTest, PassLeavesColdEndsAndHotCellsEndTheBudget) {
  std::fill(fire.begin(), fire.end(), 204);
  for (int x = 90; x < 120; ++x) {
    At(fire, x, 10) = 223;
    At(fire, x, 9) = Marker;
  }
  FireStrip::PropagateRow(Fire(), 100, 10, 9, 0);
  EXPECT_EQ(At(fire, 100, 10), 204);
  EXPECT_EQ(At(fire, 109, 10), 204);
  EXPECT_EQ(At(fire, 99, 10), 223);
  EXPECT_EQ(At(fire, 110, 10), 223);
  // Cold first cell, then hot cells at 101, 103, 105, 107 (budget 8, 6, 4, 2): every write of
  // the pass lands within columns 100..108, and the heat stays in 221..223.
  for (int x = 90; x < 120; ++x) {
    const uint8_t v = At(fire, x, 9);
    if (x < 100 || x > 108) {
      EXPECT_EQ(v, Marker) << x;
    } else if (v != Marker) {
      EXPECT_TRUE(v == 204 ? x == 100 : v >= 221 && v <= 223) << x << ": " << int{v};
    }
  }
}

// A pass of two cells: the cold first cell leaves a budget of exactly 1, which the hot cell
// after it still spends, writing up-right onto the column of the far cold end.
TEST_F(FireTest, AHotCellWithABudgetOfOneStillRises) {
  for (int x = 95; x < 110; ++x) At(fire, x, 9) = Marker;
  At(fire, 101, 10) = 223;
  FireStrip::PropagateRow(Fire(), 100, 10, 2, 4);  // v = (4 xor 229) - 223 = 2
  for (int x = 95; x < 110; ++x) {
    const uint8_t expected = x == 100 ? 204 : x == 102 ? 221 : Marker;
    EXPECT_EQ(At(fire, x, 9), expected) << x;
  }
  EXPECT_EQ(At(fire, 102, 10), 204);
}

// A row that runs past the block's end goes on at its start.
TEST_F(FireTest, TransferHeatAcrossTheBlockEnd) {
  std::fill(scratch.begin(), scratch.end(), 7);
  for (uint32_t o = 0; o < BlockBytes; ++o) {
    fire[o] = static_cast<uint8_t>(o % 5 == 0 ? 204 : 205 + o % 19);
  }
  TransferHeat(250, 204, 10, 2, fire.data(), scratch.data());  // rows start at 65530 and 314
  std::vector<uint8_t> expected(BlockBytes, 7);
  for (const uint32_t rowStart : {65530u, 314u}) {
    for (uint32_t i = 0; i < 10; ++i) {
      const auto o = static_cast<uint16_t>(rowStart + i);
      if (fire[o] > 204) expected[o] = fire[o];
    }
  }
  EXPECT_EQ(scratch.Bytes(), expected);
}

TEST_F(FireTest, TransferHeatCopiesOnlyWarmCells) {
  std::fill(fire.begin(), fire.end(), 223);
  std::fill(scratch.begin(), scratch.end(), 7);
  const uint8_t row[] = {204, 210, 0, 223, 205, 204};
  for (int i = 0; i < 6; ++i) At(fire, 20 + i, 30) = row[i];
  TransferHeat(20, 30, 6, 1, fire.data(), scratch.data());
  const uint8_t expected[] = {7, 210, 7, 223, 205, 7};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(At(scratch, 20 + i, 30), expected[i]) << i;
  EXPECT_EQ(At(scratch, 19, 30), 7);
  EXPECT_EQ(At(scratch, 26, 30), 7);
  EXPECT_EQ(At(scratch, 20, 31), 7);
}

TEST_F(FireTest, FlamesStayInsideTheStrip) {
  FireStrip strip;
  strip.Init(Fire(), 43, 186, 234, 64);  // the largest strip of the show
  for (int frame = 0; frame < 80; ++frame) strip.Update(screens, random);
  int drawn = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t heat = At(fire, x, y);
      ASSERT_TRUE(heat == 204 || (heat >= 210 && heat <= 223)) << x << "," << y;
      // Heat reaches one column either side and the row above the strip, never further.
      const bool reach = x >= 42 && x <= 278 && y >= 121 && y <= 186;
      ASSERT_TRUE(reach || heat == 204) << x << "," << y;
      const uint8_t pixel = At(scratch, x, y);
      const bool inStrip = x >= 43 && x <= 277 && y >= 122 && y <= 186;
      // Cold cells leave the target alone, so earlier frames' flames stay until a redraw.
      ASSERT_TRUE(inStrip || pixel == 0) << x << "," << y;
      ASSERT_TRUE(!inStrip || heat == 204 || pixel == heat) << x << "," << y;
      drawn += pixel != 0 && y < 180;
    }
  }
  EXPECT_GT(drawn, 0);  // flames rise above the seeded row
}

// A strip whose bottom row runs past the block's end seeds its tail at the block's start; the
// fixture's guards see any write that leaves the block.
TEST_F(FireTest, AStripAcrossTheBlockEndWrapsWithinIt) {
  FireStrip strip;
  strip.Init(Fire(), 200, 204, 234, 10);
  EXPECT_EQ(strip.Base, 65480);
  std::fill(fire.begin(), fire.end(), Marker);
  strip.SeedBottomRow(random);
  for (int i = 0; i <= 234; ++i) {
    const uint8_t heat = fire[static_cast<uint16_t>(65480 + i)];
    EXPECT_TRUE(heat == 204 || (heat >= 220 && heat <= 223)) << i;
  }
  EXPECT_EQ(fire[179], Marker);
  EXPECT_EQ(fire[65479], Marker);
  std::fill(fire.begin(), fire.end(), 204);
  for (int frame = 0; frame < 20; ++frame) strip.Update(screens, random);
}

// The rule read literally, a cell at a time with every offset wrapped: no fast paths.
class LiteralFire {
 public:
  explicit LiteralFire(uint32_t seed) : heat_(BlockBytes, 204), target_(BlockBytes, 0) {
    random_.Seed(seed);
  }
  void Update(int x, int bottom, int width, int height) {
    const int edge = width / 16;
    for (int i = edge; i <= width - edge; ++i)
      Heat(x + i, bottom) = static_cast<uint8_t>(223 - random_.Random(4));
    for (int i = 0; i < edge; ++i) Heat(x + i, bottom) = Heat(x + width - i, bottom) = 204;
    for (int row = bottom - height; row <= bottom; ++row) {
      const int j = random_.Random(3);
      const int s = random_.Random(65535);
      Propagate(x + j - 1, row, width, s);
    }
    for (int row = bottom - height; row <= bottom; ++row) {
      for (int c = x; c <= x + width; ++c) {
        if (Heat(c, row) > 204) target_[PixelOffset(c, row)] = Heat(c, row);
      }
    }
  }
  const std::vector<uint8_t>& heat() const { return heat_; }
  const std::vector<uint8_t>& target() const { return target_; }
  uint32_t state() const { return random_.State(); }

 private:
  uint8_t& Heat(int c, int row) { return heat_[PixelOffset(c, row)]; }
  void Propagate(int c0, int row, int n, int seed) {
    Heat(c0, row) = Heat(c0 + n, row) = 204;
    int a = seed % 256, b = n % 256, c = c0;
    for (int budget = n; budget > 0;) {
      int h = Heat(c, row);
      if (h < 212) {
        Heat(c, row - 1) = 204;
        c += 1;
        budget -= 1;
        continue;
      }
      const int v = ((a ^ (PixelOffset(c, row) % 256)) - h) & 0xFF;
      const int r = v % 3;
      if (v % 2 == 0) h -= r;
      Heat(c - 1 + r, row - 1) = static_cast<uint8_t>(h);
      a = b;
      b = r;
      c += 2;
      budget -= 2;
    }
  }

  std::vector<uint8_t> heat_, target_;
  RandomSource random_;
};

// The show's two strips, sharing the heat buffer and the generator, frame after frame.
TEST_F(FireTest, TheShowsStripsFollowTheRuleReadLiterally) {
  FireStrip cooking, expected;
  cooking.Init(Fire(), 43, 186, 234, 64);
  expected.Init(Fire(), 51, 96, 104, 64);
  LiteralFire literal(12345);
  for (int frame = 1; frame <= 40; ++frame) {
    cooking.Update(screens, random);
    expected.Update(screens, random);
    literal.Update(43, 186, 234, 64);
    literal.Update(51, 96, 104, 64);
    if (frame % 10 != 0) continue;
    ASSERT_EQ(fire.Bytes(), literal.heat()) << "frame " << frame;
    ASSERT_EQ(scratch.Bytes(), literal.target()) << "frame " << frame;
    ASSERT_EQ(random.State(), literal.state()) << "frame " << frame;
  }
}

}  // namespace
}  // namespace quillex::testing

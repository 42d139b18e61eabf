/*
 * Pins down the distortion helpers: Sine, the tick-driven wave MakeWave writes into the Distortion
 * tables, the jitter walk JitterStep and MakeJitter drive from a RandomSource, and DrawDistorted,
 * which places a sprite around an anchor through those tables. Each is tested alone and then with
 * the others: a flag waved over 720 ticks must stay inside the corner, and a sprite too big for
 * the tables must leave tables, generator and screen as they were.
 */
#include "imaging/distortion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "carried/carried.h"
#include "gfx/sprite.h"
#include "support/guarded_block.h"

namespace quillex {
namespace {

// The fill also covers the header bytes, which SetSpriteSize then overwrites with the size.
std::vector<uint8_t> MakeSprite(int w, int h, uint8_t fill) {
  std::vector<uint8_t> sprite(SpriteHeaderBytes + w * h, fill);
  SetSpriteSize(sprite.data(), static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  return sprite;
}

// Angles are in degrees with period 360 and the result is scaled to 127: 32767 is 91 * 360 + 7,
// and 127 * sin 7° is about 15.5, truncated to 15.
TEST(Distortion, SineOfAnyAngle) {
  const std::pair<int16_t, int16_t> cases[] = {
      {0, 0},   {30, 63},   {90, 127},  {150, 63},   {180, 0},    {210, -63},    {270, -127},
      {360, 0}, {450, 127}, {-30, -63}, {-90, -127}, {32767, 15}, {-32767, -15},
  };
  for (const auto& [angle, value] : cases) EXPECT_EQ(Sine(angle), value) << angle;
}

TEST(Distortion, WaveOnTheFlag) {
  const std::vector<uint8_t> flag = MakeSprite(52, 28, 0);
  struct Case {
    uint16_t ticks;
    int bottomShift, rightOffset;
  };
  // At 89 the rightmost column's sine is -127: -127 / 48 = -2 and -127 * 64 / 2496 = -3,
  // both truncated toward zero.
  for (const Case& c : {Case{269, 2, 960}, Case{89, -2, -960}}) {
    Distortion tables;
    const std::atomic<uint16_t> ticks{c.ticks};
    // At 269 the first column's angle is 7 * 270 = 1890, which is 90 degrees: 127 / 48 = 2 and 127
    // * 64 / 2496 = 3, so the offset is 3 rows, 960 bytes.
    MakeWave(tables, ticks, flag.data());
    EXPECT_EQ(tables.RowShift[1], c.bottomShift) << c.ticks;
    EXPECT_EQ(tables.ColumnOffset[1], c.rightOffset) << c.ticks;
  }
  for (int t = 0; t < 720; ++t) {
    Distortion tables;
    const std::atomic<uint16_t> ticks{static_cast<uint16_t>(t)};
    MakeWave(tables, ticks, flag.data());
    // Column k scales the sine by (65 - k) / 2496: from k = 46 the factor is 19 and 127 * 19 =
    // 2413 stays below 2496, so these columns never move; column 45 can.
    for (int k = 46; k <= 52; ++k) ASSERT_EQ(tables.ColumnOffset[k], 0) << t << " " << k;
    // 127 / 48 caps a row shift at 2, and 127 * 64 / 2496 caps a column offset at 3 rows.
    for (int k = 1; k <= 28; ++k) ASSERT_LE(std::abs(tables.RowShift[k]), 2);
    for (int k = 1; k <= 52; ++k) ASSERT_LE(std::abs(tables.ColumnOffset[k]), 960);
    // The first entries past the 28 rows and 52 columns stay zero.
    EXPECT_EQ(tables.RowShift[29], 0);
    EXPECT_EQ(tables.ColumnOffset[53], 0);
  }
}

// A tick that comes while the tables are made moves the phase of the entries still to come:
// here every read finds the count one further on, rows first, then columns.
TEST(Distortion, WaveReadsTheTickCountForEveryEntry) {
  // Read advances the count on every call; the cast drops the const the callback's context pointer
  // carries.
  struct Counter {
    uint16_t next;
    static uint16_t Read(const void* self) {
      auto* counter = const_cast<Counter*>(static_cast<const Counter*>(self));
      return counter->next++;
    }
  };
  const std::vector<uint8_t> flag = MakeSprite(52, 28, 0);
  for (const uint16_t start : {uint16_t{100}, uint16_t{65530}}) {
    Counter counter{start};
    Distortion tables;
    MakeWave(tables, &Counter::Read, &counter, flag.data());
    // One read per row and one per column; from 65530 the 16-bit count wraps.
    EXPECT_EQ(counter.next, static_cast<uint16_t>(start + 28 + 52));
    for (int k = 1; k <= 28; ++k) {
      const int tick = static_cast<uint16_t>(start + k - 1);
      EXPECT_EQ(tables.RowShift[k], Sine(static_cast<int16_t>(7 * (tick + k))) / 48) << k;
    }
    for (int k = 1; k <= 52; ++k) {
      const int tick = static_cast<uint16_t>(start + 28 + k - 1);
      // Here the expected angle wraps to 16 bits before it turns signed, so starts near 65535
      // still give a valid angle.
      const int s = Sine(static_cast<int16_t>(static_cast<uint16_t>(7 * (tick + k))));
      EXPECT_EQ(tables.ColumnOffset[k], 320 * (s * (13 + 52 - k) / (48 * 52))) << k;
    }
  }
}

// In the counted mode 97 the step depends only on the counter: 24 steps of -1, 49 of 0, then 24 of
// +1, and the counter keeps climbing instead of resetting.
TEST(Distortion, CountedModeRunsAFixedCycle) {
  Distortion tables;
  tables.JitterMode = 97;
  RandomSource random;
  random.Seed(7);
  for (int cycle = 0; cycle < 2; ++cycle) {
    for (int c = 0; c < 97; ++c) {
      const int expected = c < 24 ? -1 : c < 73 ? 0 : 1;
      ASSERT_EQ(JitterStep(tables, random, 2), expected) << cycle << " " << c;
    }
  }
  EXPECT_EQ(tables.JitterCounter, 194);
  EXPECT_EQ(random.State(), 7u);  // the counted mode draws nothing
}

TEST(Distortion, DrawnModeStepsAndResetsTheCounter) {
  Distortion tables;
  tables.JitterCounter = 50;
  RandomSource random;
  random.Seed(3);
  int seen[3] = {};
  for (int n = 0; n < 3000; ++n) {
    // next replays the generator from the same state with one Random(5), so the step must take
    // exactly that one draw.
    RandomSource next;
    next.Seed(random.State());
    next.Random(5);
    const int step = JitterStep(tables, random, 2);
    ASSERT_EQ(random.State(), next.State());  // one draw a step
    ASSERT_GE(step, -1);
    ASSERT_LE(step, 1);
    ++seen[step + 1];
  }
  EXPECT_EQ(tables.JitterCounter, 0);
  EXPECT_EQ(tables.JitterMode, 5);
  // Out of 3000 steps about a fifth go each way and three fifths stay put.
  EXPECT_NEAR(seen[0], 600, 120);
  EXPECT_NEAR(seen[1], 1800, 150);
  EXPECT_NEAR(seen[2], 600, 120);
}

TEST(Distortion, FirstEntryMayDrawANewMode) {
  // Random(30) first; only when it is 0 does Random(2) pick the mode, before the step's draw.
  int switches = 0;
  for (uint32_t seed = 0; seed < 600; ++seed) {
    RandomSource random, expected;
    random.Seed(seed);
    expected.Seed(seed);
    Distortion tables;
    tables.JitterMode = 97;
    // The last argument 1 marks the first entry of a walk, the only one that may pick a new mode;
    // about one seed in 30 switches, so 600 seeds give around 20.
    JitterStep(tables, random, 1);
    uint8_t mode = 97;
    if (expected.Random(30) == 0) {
      mode = JitterModes[expected.Random(2)];
      ++switches;
    }
    // A drawn-mode step then takes its own Random(5) after the mode is chosen.
    if (mode == 5) expected.Random(5);
    ASSERT_EQ(tables.JitterMode, mode) << seed;
    ASSERT_EQ(random.State(), expected.State()) << seed;
  }
  EXPECT_GT(switches, 5);
}

// Three frames of a 4 x 6 sprite, worked by hand from the walk's rule: each entry follows the
// one nearer the anchor by a step, clamped to 2 from its own last value. In the counted mode
// from counter 70 the steps run 0, 0, 0, then +1 from counter 73 and -1 again from 97; the
// preset rows and column start far from their neighbours, so clamps act both ways.
TEST(Distortion, JitterFramesWorkedByHand) {
  struct Frame {
    std::vector<int> rows, columns;
    int32_t counter;
  };
  struct Case {
    const char* name;
    uint8_t mode;
    int32_t counter;
    std::vector<std::pair<int, int8_t>> rowsBefore, columnsBefore;
    std::vector<Frame> frames;
    uint32_t stateAfter;
  };
  // In the counted case, frame one runs counters 70..75 over the rows as steps 0, 0, 0, +1, +1,
  // +1: row 3 wants 0 but is held to -1 from its preset -3, row 5 wants 1 but is held to 2 from 4,
  // and row 6 wants 3 but is held to 2. Ten entries a frame move the counter 70, 80, 90, 100,
  // while the drawn mode leaves it at 0.
  const Case cases[] = {
      {"drawn steps from zero tables",
       5,
       0,
       {},
       {},
       {{{0, -1, -1, -1, -1, -1}, {0, 1, 0, 0}, 0},
        {{1, 1, 1, 1, 1, 1}, {0, 0, -1, 0}, 0},
        {{0, 0, -1, -1, -1, -1}, {0, 1, 0, 0}, 0}},
       0x7f8fdfe4u},
      {"counted steps across the cycle's end",
       97,
       70,
       {{3, -3}, {5, 4}},
       {{2, 3}},
       {{{0, 0, -1, 0, 2, 2}, {1, 2, 2, 2}, 80},
        {{1, 2, 1, 2, 3, 4}, {1, 2, 3, 4}, 90},
        {{1, 2, 3, 4, 5, 6}, {1, 0, 1, 2}, 100}},
       0x4634da6au},
  };
  const std::vector<uint8_t> sprite = MakeSprite(4, 6, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Distortion tables;
    tables.JitterMode = c.mode;
    tables.JitterCounter = c.counter;
    for (const auto& [k, v] : c.rowsBefore) tables.RowShift[k] = v;
    for (const auto& [k, v] : c.columnsBefore) tables.ColumnRows[k] = v;
    RandomSource random;
    random.Seed(2024);
    for (size_t f = 0; f < c.frames.size(); ++f) {
      MakeJitter(tables, random, sprite.data());
      const Frame& want = c.frames[f];
      EXPECT_EQ(std::vector<int>(tables.RowShift + 1, tables.RowShift + 7), want.rows) << f;
      EXPECT_EQ(std::vector<int>(tables.ColumnRows + 1, tables.ColumnRows + 5), want.columns) << f;
      // Each column's offset is its row count times the 320-byte row length.
      for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(tables.ColumnOffset[k], 320 * want.columns[static_cast<size_t>(k - 1)]) << f;
      }
      EXPECT_EQ(tables.JitterMode, c.mode) << f;
      EXPECT_EQ(tables.JitterCounter, want.counter) << f;
    }
    // Entries just past the 6 rows and 4 columns are never touched.
    EXPECT_EQ(tables.RowShift[7], 0);
    EXPECT_EQ(tables.ColumnRows[5], 0);
    EXPECT_EQ(random.State(), c.stateAfter)
        << "draws: Random(30) per walk, Random(5) per drawn step";
  }
}

TEST(Distortion, JitterWalkStaysBounded) {
  const std::vector<uint8_t> picture = MakeSprite(229, 161, 0);
  Distortion tables;
  RandomSource random;
  random.Seed(2024);
  MakeJitter(tables, random, picture.data());
  // From zero tables the first entry is a single step from the zero anchor, so at most 1.
  EXPECT_LE(std::abs(tables.RowShift[1]), 1);
  for (int frame = 0; frame < 400; ++frame) {
    const Distortion before = tables;
    MakeJitter(tables, random, picture.data());
    ASSERT_EQ(tables.RowShift[0], 0);
    ASSERT_EQ(tables.ColumnRows[0], 0);
    for (int k = 1; k < 200; ++k) {
      ASSERT_LE(std::abs(tables.RowShift[k] - before.RowShift[k]), 2) << k;
      // Each entry is one step at most from the entry before it and entry 0 stays 0, so entry k
      // can be at most k from zero.
      ASSERT_LE(std::abs(tables.RowShift[k]), k) << k;
      if (k > 161) {
        ASSERT_EQ(tables.RowShift[k], 0);
      }
    }
    for (int k = 1; k < 320; ++k) {
      ASSERT_LE(std::abs(tables.ColumnRows[k] - before.ColumnRows[k]), 2) << k;
      ASSERT_LE(std::abs(tables.ColumnRows[k]), k) << k;
      ASSERT_EQ(tables.ColumnOffset[k], 320 * tables.ColumnRows[k]) << k;
      if (k > 229) {
        ASSERT_EQ(tables.ColumnRows[k], 0);
      }
    }
  }
}

struct Placed {
  int x, y;
  uint8_t value;
};

// 229 x 161 around (160, 106) puts the top-left at (160 - 114, 106 - 80) = (46, 26); each row
// spans 230 columns, 46..275, because the last pixel is doubled, and the bottom row is 186.
TEST(Distortion, DrawDistortedPlacesAndDoublesPixels) {
  testing::GuardedBlock screen(0);
  const std::vector<uint8_t> picture = MakeSprite(229, 161, 9);
  Distortion zero;
  DrawDistorted(zero, 160, 106, picture.data(), screen.data());
  EXPECT_EQ(screen[46 + 320 * 26], 9);
  EXPECT_EQ(screen[45 + 320 * 26], 0);
  EXPECT_EQ(screen[46 + 320 * 25], 0);
  EXPECT_EQ(screen[275 + 320 * 186], 9);  // the doubled pixel at the run's end
  EXPECT_EQ(screen[276 + 320 * 186], 0);
  EXPECT_EQ(screen[46 + 320 * 187], 0);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), 9), 230 * 161);

  // 4 x 3 around (10, 10): top-left (8, 9).
  std::vector<uint8_t> small = MakeSprite(4, 3, 0);
  const uint8_t pixels[12] = {1, 2, 255, 3, 4, 255, 255, 5, 6, 7, 8, 255};
  std::copy(std::begin(pixels), std::end(pixels), SpritePixels(small.data()));
  // In the zero-table case each opaque pixel lands at its column and the one to its right, the
  // next pixel overwrites that copy, and 255 writes nothing: row 9 reads 1, 2, 2, 3, 3 and (10,
  // 10) stays 0.
  struct Case {
    const char* name;
    int rowShift[4];    // RowShift[0..3]
    int columnRows[5];  // ColumnOffset[0..4] / 320
    std::vector<Placed> placed;
  };
  // The tables count rows from the bottom and columns from the right, from 1: RowShift[3] moves
  // the top row right by 2 and ColumnOffset[4] drops the left column a row, so the top-left 1
  // lands at (10, 10), where the middle row's 5, drawn later, overwrites its copy at (11, 10).
  const Case cases[] = {
      {"zero tables",
       {0, 0, 0, 0},
       {0, 0, 0, 0, 0},
       {{8, 9, 1},
        {9, 9, 2},
        {10, 9, 2},
        {11, 9, 3},
        {12, 9, 3},
        {8, 10, 4},
        {9, 10, 4},
        {10, 10, 0},
        {11, 10, 5},
        {12, 10, 5},
        {8, 11, 6},
        {9, 11, 7},
        {10, 11, 8},
        {11, 11, 8},
        {12, 11, 0}}},
      {"top row shifted right, left column down a row",
       {0, 0, 0, 2},
       {0, 0, 0, 0, 1},
       {{10, 10, 1},
        {11, 10, 5},
        {12, 10, 5},
        {11, 9, 2},
        {12, 9, 2},
        {13, 9, 3},
        {14, 9, 3},
        {8, 11, 4},
        {9, 11, 7},
        {10, 11, 8},
        {11, 11, 8},
        {8, 12, 6},
        {9, 12, 6},
        {8, 9, 0},
        {9, 9, 0},
        {10, 9, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fill(screen.begin(), screen.end(), 0);
    Distortion tables;
    for (int k = 0; k < 4; ++k) tables.RowShift[k] = static_cast<int8_t>(c.rowShift[k]);
    for (int k = 0; k < 5; ++k)
      tables.ColumnOffset[k] = static_cast<int16_t>(320 * c.columnRows[k]);
    DrawDistorted(tables, 10, 10, small.data(), screen.data());
    for (const Placed& p : c.placed) {
      EXPECT_EQ(screen[p.x + 320 * p.y], p.value) << p.x << "," << p.y;
    }
  }
  EXPECT_TRUE(screen.GuardsIntact());
}

TEST(Distortion, DrawDistortedWrapsAroundTheBlock) {
  testing::GuardedBlock screen(0);
  std::vector<uint8_t> sprite = MakeSprite(3, 3, 4);
  Distortion tables;
  // Offset -321 wraps to 65536 - 321; three rows of four pixels (three plus the doubled copy) give
  // 12.
  DrawDistorted(tables, 0, 0, sprite.data(), screen.data());  // top-left (-1, -1)
  EXPECT_EQ(screen[65536 - 321], 4);
  EXPECT_EQ(screen[65535], 4);  // (-1, 0)
  EXPECT_EQ(screen[0], 4);
  EXPECT_EQ(screen[2], 4);  // the copy of (1, 0)
  EXPECT_EQ(screen[3], 0);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), 4), 12);
  EXPECT_TRUE(screen.GuardsIntact());
}

// Anchor (31, 153) with the 52 x 28 flag puts its top-left at (5, 139); row shifts of 2 widen
// columns 5..57 to 3..59, and column offsets of 3 rows widen rows 139..166 to 136..169.
TEST(Distortion, FlagStaysInsideTheRestoredCorner) {
  const std::vector<uint8_t> flag = MakeSprite(52, 28, 1);
  testing::GuardedBlock screen(0);
  for (int t = 0; t < 720; ++t) {
    Distortion tables;
    const std::atomic<uint16_t> ticks{static_cast<uint16_t>(t)};
    MakeWave(tables, ticks, flag.data());
    DrawDistorted(tables, 31, 153, flag.data(), screen.data());
  }
  int minX = 320, maxX = -1, minY = 200, maxY = -1;
  for (int o = 0; o < 65536; ++o) {
    if (screen[o] == 0) continue;
    ASSERT_LT(o, 64000);
    minX = std::min(minX, o % 320);
    maxX = std::max(maxX, o % 320);
    minY = std::min(minY, o / 320);
    maxY = std::max(maxY, o / 320);
  }
  EXPECT_EQ(minX, 3);
  EXPECT_EQ(maxX, 59);
  EXPECT_EQ(minY, 136);
  EXPECT_EQ(maxY, 169);
  EXPECT_TRUE(screen.GuardsIntact());
}

// The tables hold 319 columns and 199 rows past the anchor: a larger sprite is refused by all
// three, leaving tables, generator and screen as they were.
TEST(Distortion, ASpriteTooLargeForTheTablesIsRefused) {
  // A width of 320 passes the 319 columns the tables hold, a height of 200 the 199 rows.
  for (const auto& [w, h] : {std::pair{320, 10}, {10, 200}, {400, 300}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const std::vector<uint8_t> sprite = MakeSprite(w, h, 3);
    Distortion tables;
    // Nonzero presets make any write to the tables show up as a difference.
    tables.RowShift[5] = 1;
    tables.ColumnOffset[7] = 320;
    const Distortion before = tables;
    RandomSource random;
    random.Seed(7);
    const std::atomic<uint16_t> ticks{40};
    MakeWave(tables, ticks, sprite.data());
    MakeJitter(tables, random, sprite.data());
    testing::GuardedBlock screen(0);
    DrawDistorted(tables, 160, 100, sprite.data(), screen.data());
    EXPECT_TRUE(std::equal(std::begin(tables.RowShift), std::end(tables.RowShift),
                           std::begin(before.RowShift)));
    EXPECT_TRUE(std::equal(std::begin(tables.ColumnRows), std::end(tables.ColumnRows),
                           std::begin(before.ColumnRows)));
    EXPECT_TRUE(std::equal(std::begin(tables.ColumnOffset), std::end(tables.ColumnOffset),
                           std::begin(before.ColumnOffset)));
    EXPECT_EQ(tables.JitterCounter, before.JitterCounter);
    EXPECT_EQ(random.State(), 7u);
    EXPECT_TRUE(screen.Changed(0).empty());
    EXPECT_TRUE(screen.GuardsIntact());
  }
}

}  // namespace
}  // namespace quillex

/*
 * Checks the byte-screen primitives against a 65,536-byte block pre-filled with Paper and flanked
 * by guard bytes, so every write shows as a changed offset and any write outside the block spoils
 * a guard. Offsets are row * 320 + column. The tests expect a run that leaves column 319 to carry
 * on in the next row, and an offset past 65,535 to wrap to the start of the same block. DrawSprite
 * skips source bytes of 255 while RestoreRect writes them, SaveRect and RestoreRect must
 * round-trip a rectangle, and each DrawTargetSwitch redirects drawing until its scope ends, even
 * when nested.
 */
#include "gfx/primitives.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gfx/sprite.h"
#include "support/guarded_block.h"

namespace quillex {
namespace {

using testing::GuardedBlock;
using testing::MakeSprite;

constexpr uint8_t Paper = 7;

class PrimitivesTest : public ::testing::Test {
 protected:
  PrimitivesTest() { screens.DrawTarget = scratch.block(); }

  std::set<uint32_t> ChangedSet() const {
    const auto changed = scratch.Changed(Paper);
    return {changed.begin(), changed.end()};
  }

  GuardedBlock scratch{Paper};
  Screens screens;
};

// Width 5 and height 3 from (10, 20) outline columns 10 to 15 and rows 20 to 23, one more than
// each size.
TEST_F(PrimitivesTest, FrameRectOutlinesOneMoreThanItsSize) {
  FrameRect(screens, 10, 20, 5, 3, 1);
  std::set<uint32_t> expected;
  for (int x = 10; x <= 15; ++x) {
    expected.insert(PixelOffset(x, 20));
    expected.insert(PixelOffset(x, 23));
  }
  for (int y = 20; y <= 23; ++y) {
    expected.insert(PixelOffset(10, y));
    expected.insert(PixelOffset(15, y));
  }
  // 2 * 6 + 2 * 2 = 16, since the set counts each corner once.
  EXPECT_EQ(expected.size(), 16u);
  EXPECT_EQ(ChangedSet(), expected);
}

TEST_F(PrimitivesTest, FillRectSetsExactlyWidthPixelsPerRow) {
  // Each width gets a fresh block, and width 0 must change nothing; Changed lists offsets in
  // ascending order, which matches the row-by-row order of expected.
  for (int16_t width = 0; width <= 7; ++width) {
    GuardedBlock block(Paper);
    screens.DrawTarget = block.block();
    FillRect(screens, 100, 50, width, 3, 9);
    std::vector<uint32_t> expected;
    for (int y = 50; y < 53; ++y) {
      for (int x = 100; x < 100 + width; ++x) expected.push_back(PixelOffset(x, y));
    }
    EXPECT_EQ(block.Changed(Paper), expected) << "width " << width;
  }
}

TEST_F(PrimitivesTest, FillRectRowCrossingTheBlockEndContinuesAtItsStart) {
  // Row 204 starts at 65,280, so column 250 is offset 65,530: six bytes, then four at 0.
  FillRect(screens, 250, 204, 10, 2, 9);
  std::set<uint32_t> expected = {65530, 65531, 65532, 65533, 65534, 65535, 0, 1, 2, 3};
  // Row 205 starts at 65,600, past the block, so its ten bytes wrap to 314 to 323.
  for (uint32_t o = 314; o < 324; ++o) expected.insert(o);
  EXPECT_EQ(ChangedSet(), expected);
  // A write that ran past the block instead of wrapping would land in a guard.
  EXPECT_TRUE(scratch.GuardsIntact());
}

TEST_F(PrimitivesTest, DrawSpritePastColumn319ContinuesOnTheNextRow) {
  // Each value, 10 + c + 40 * r, names its source column and row, so each landing spot shows where
  // it came from.
  const auto sprite = MakeSprite(40, 2, [](int c, int r) { return 10 + c + 40 * r; });
  DrawSprite(screens, 300, 10, sprite.data());
  for (int r = 0; r < 2; ++r) {
    // Columns 0 to 19 land at x 300 to 319, and columns 20 to 39 continue at x 0 to 19 one row
    // down, because offset 10 * 320 + 320 is row 11, column 0.
    for (int c = 0; c < 20; ++c) {
      EXPECT_EQ(scratch.at(300 + c, 10 + r), 10 + c + 40 * r);
      EXPECT_EQ(scratch.at(c, 11 + r), 30 + c + 40 * r);
    }
  }
  // 40 * 2 = 80: nothing else changed.
  EXPECT_EQ(scratch.Changed(Paper).size(), 80u);
}

// A banner sprite at the screen's last pixel: its first row runs into the margin, later rows
// wrap past offset 65,535 to the top of the same block.
TEST_F(PrimitivesTest, DrawSpriteOverhangingTheBottomRightWrapsToTheTop) {
  // Values stay within 8 to 247, never 255 and never Paper, so every sprite pixel counts as
  // changed.
  const auto pixel = [](int c, int r) { return 8 + (c * 3 + r * 5) % 240; };
  const auto sprite = MakeSprite(159, 99, pixel);
  DrawSprite(screens, 319, 199, sprite.data());

  const uint8_t* block = scratch.block();
  // (319, 199) is offset 199 * 320 + 319 = 63,999, and the rest of row 0 runs into the margin
  // beyond it.
  EXPECT_EQ(block[63999], pixel(0, 0));
  for (int c = 1; c < 159; ++c) EXPECT_EQ(block[63999 + c], pixel(c, 0));
  for (int r = 1; r < 5; ++r) EXPECT_EQ(block[63999 + 320 * r], pixel(0, r));
  // Row 5 starts at 63,999 + 1,600 = 65,599, which wraps to 63, column 63 of row 0, and each later
  // row is one screen row further down.
  for (int r = 5; r < 99; ++r) {
    EXPECT_EQ(scratch.at(63, r - 5), pixel(0, r)) << "row " << r;
    EXPECT_EQ(scratch.at(63 + 158, r - 5), pixel(158, r)) << "row " << r;
  }
  // Column 62 just left of the first wrapped row, and row 94 just below the last, row 98 at 93,
  // stay Paper.
  EXPECT_EQ(scratch.at(62, 0), Paper);
  EXPECT_EQ(scratch.at(63, 94), Paper);
  // 159 * 99 changes means no sprite pixel landed on another despite the wrap.
  EXPECT_EQ(scratch.Changed(Paper).size(), 159u * 99u);
  EXPECT_TRUE(scratch.GuardsIntact());
}

TEST_F(PrimitivesTest, DrawSpriteLeavesPixelsUnder255Alone) {
  // Runs of every length up to 11 across the 8-byte boundaries, opaque and transparent.
  const auto pixel = [](int c, int r) {
    const int phase = (c + 3 * r) % 23;
    // Opaque values run 40 to 89, never 255 and never Paper.
    return phase < 11 ? 40 + c % 50 : 255;
  };
  const auto sprite = MakeSprite(61, 5, pixel);
  DrawSprite(screens, 17, 30, sprite.data());
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 61; ++c) {
      const int want = pixel(c, r) == 255 ? Paper : pixel(c, r);
      ASSERT_EQ(scratch.at(17 + c, 30 + r), want) << c << "," << r;
    }
  }
}

TEST_F(PrimitivesTest, AllTransparentSpriteChangesNothing) {
  const auto sprite = MakeSprite(33, 9, [](int, int) { return 255; });
  DrawSprite(screens, 5, 5, sprite.data());
  EXPECT_TRUE(scratch.Changed(Paper).empty());
}

TEST_F(PrimitivesTest, RestoreRectPutsBackWhatSaveRectTook) {
  struct Place {
    int16_t x, y, width, height;
  };
  // The second place straddles the block end.
  for (const Place p : {Place{30, 40, 13, 7}, Place{250, 203, 90, 3}, Place{8, 8, 0, 4}}) {
    GuardedBlock block(Paper);
    // A varied pattern, i * 7 + 3, makes a byte restored to the wrong place differ from before.
    for (uint32_t i = 0; i < BlockBytes; ++i) block.block()[i] = static_cast<uint8_t>(i * 7 + 3);
    const std::vector<uint8_t> before(block.block(), block.block() + BlockBytes);
    screens.DrawTarget = block.block();

    // A record is 4 header bytes, width and height as little-endian 16-bit values as MakeSprite
    // lays them out, then width * height pixels, and SaveRect must fill the header.
    std::vector<uint8_t> record(4 + static_cast<size_t>(p.width) * p.height);
    SaveRect(screens, p.x, p.y, p.width, p.height, record.data());
    EXPECT_EQ(SpriteWidth(record.data()), p.width);
    EXPECT_EQ(SpriteHeight(record.data()), p.height);
    // Painting 255 over the area first means before comes back only if RestoreRect writes every
    // byte, 255 values included; the zero-width place must change nothing.
    FillRect(screens, p.x, p.y, p.width, p.height, 255);
    RestoreRect(screens, p.x, p.y, record.data());

    EXPECT_EQ(std::vector<uint8_t>(block.block(), block.block() + BlockBytes), before)
        << p.x << "," << p.y;
    EXPECT_TRUE(block.GuardsIntact());
  }
}

TEST_F(PrimitivesTest, RestoreRectWrites255Opaquely) {
  // Column 1 holds 255, which DrawSprite would skip and RestoreRect must write.
  const auto record = MakeSprite(4, 2, [](int c, int) { return c == 1 ? 255 : 3; });
  RestoreRect(screens, 0, 0, record.data());
  EXPECT_EQ(scratch.at(1, 0), 255);
  EXPECT_EQ(scratch.at(1, 1), 255);
  EXPECT_EQ(scratch.at(2, 1), 3);
}

TEST_F(PrimitivesTest, CopyRectCopiesOnlyTheRectangle) {
  GuardedBlock source(0);
  for (uint32_t i = 0; i < BlockBytes; ++i) source.block()[i] = static_cast<uint8_t>(1 + i % 200);
  screens.DrawTarget = nullptr;  // not involved
  CopyRect(315, 10, 9, 2, source.block(), scratch.block());
  std::set<uint32_t> expected;
  for (int r = 10; r < 12; ++r) {
    for (int c = 315; c < 324; ++c) expected.insert(PixelOffset(c, r));
  }
  EXPECT_EQ(ChangedSet(), expected);
  for (const uint32_t o : expected) EXPECT_EQ(scratch.block()[o], source.block()[o]);

  // A zero width copies nothing, so the changed set stays as it was.
  CopyRect(0, 0, 0, 5, source.block(), scratch.block());
  EXPECT_EQ(ChangedSet(), expected);
}

// Each offset wraps within its own block, as every other primitive's does.
TEST(ByteBlocks, CopyAndFillWrapWithinTheirBlocks) {
  struct Case {
    uint16_t from, to, count;
  };
  // The cases include a source run and a destination run that each cross 65,535, runs that wrap
  // past each other, and a count of 65,535 from 0.
  for (const Case& c : {Case{1, 2, 7}, Case{65530, 10, 10}, Case{10, 65530, 10},
                        Case{65000, 65300, 1000}, Case{0, 0, 65535}}) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " x " +
                 std::to_string(c.count));
    GuardedBlock source(0), copied(0), filled(0);
    for (uint32_t i = 0; i < BlockBytes; ++i) source[i] = static_cast<uint8_t>(1 + i % 251);
    CopyBlock(source.data(), c.from, copied.data(), c.to, c.count);
    FillBlock(filled.data(), c.to, c.count, 0xEE);
    std::vector<uint8_t> expectCopied(BlockBytes, 0), expectFilled(BlockBytes, 0);
    // Casting each offset to uint16_t makes from + k and to + k wrap modulo 65,536 independently:
    // 65,530 + 6 gives 0.
    for (uint32_t k = 0; k < c.count; ++k) {
      expectCopied[static_cast<uint16_t>(c.to + k)] = source[static_cast<uint16_t>(c.from + k)];
      expectFilled[static_cast<uint16_t>(c.to + k)] = 0xEE;
    }
    EXPECT_EQ(copied.Bytes(), expectCopied);
    EXPECT_EQ(filled.Bytes(), expectFilled);
    EXPECT_TRUE(copied.GuardsIntact() && filled.GuardsIntact());
  }
}

TEST(MinMax, CompareSigned) {
  // Both argument orders with -1, which would compare as the larger value if it were converted to
  // unsigned.
  EXPECT_EQ(Min(-1, 2), -1);
  EXPECT_EQ(Max(-1, 2), 2);
  EXPECT_EQ(Min(2, -1), -1);
  EXPECT_EQ(Max(2, -1), 2);
}

TEST_F(PrimitivesTest, DrawTargetSwitchesNestAndReturnToScratch) {
  GuardedBlock back(Paper), video(Paper);
  {
    // Each switch lasts until the end of its block: 11 and 33 go to back, 33 after the inner
    // switch has ended, 22 goes to video, and 44 returns to scratch once both have ended.
    DrawTargetSwitch toBack(screens, back.block());
    FillRect(screens, 1, 1, 1, 1, 11);
    {
      DrawTargetSwitch toVideo(screens, video.block());
      FillRect(screens, 2, 2, 1, 1, 22);
    }
    FillRect(screens, 3, 3, 1, 1, 33);
  }
  FillRect(screens, 4, 4, 1, 1, 44);
  EXPECT_EQ(screens.DrawTarget.load(), scratch.block());
  EXPECT_EQ(back.Changed(Paper), (std::vector<uint32_t>{PixelOffset(1, 1), PixelOffset(3, 3)}));
  EXPECT_EQ(video.Changed(Paper), (std::vector<uint32_t>{PixelOffset(2, 2)}));
  EXPECT_EQ(scratch.Changed(Paper), (std::vector<uint32_t>{PixelOffset(4, 4)}));
}

}  // namespace
}  // namespace quillex

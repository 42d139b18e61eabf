/*
 * Checks text drawing and measuring on a 320-pixel-wide byte screen. Each FontTest points the
 * screens' draw target at a block filled with Paper, draws, and turns every byte that is no longer
 * Paper into an (x, y) pair, so the assertions see exactly which pixels a call touched. The
 * expectations are that a glyph starts one column right of x and paints only its lit bits, text
 * advances by glyph width plus one and by 5 for a space, codes with no glyph are skipped, and
 * TextWidth drops the gap after a final glyph.
 */
#include "gfx/font.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "carried/carried.h"
#include "support/guarded_block.h"

namespace quillex {
namespace {

using testing::GuardedBlock;

constexpr uint8_t Paper = 7;
constexpr uint8_t Ink = 1;

class FontTest : public ::testing::Test {
 protected:
  FontTest() { screens.DrawTarget = scratch.block(); }

  // Lit pixels as (x, y) pairs.
  std::set<std::pair<int, int>> Lit() const {
    std::set<std::pair<int, int>> out;
    for (const uint32_t o : scratch.Changed(Paper)) {
      // Offsets run row by row, 320 to a row, so offset 6,411 becomes (11, 20).
      out.insert({static_cast<int>(o % 320), static_cast<int>(o / 320)});
    }
    return out;
  }
  std::set<int> LitColumns() const {
    std::set<int> out;
    for (const auto& [x, y] : Lit()) out.insert(x);
    return out;
  }

  GuardedBlock scratch{Paper};
  Screens screens;
};

TEST_F(FontTest, DrawGlyphStartsOneColumnRightOfX) {
  const uint8_t exclamation[] = {0x17};
  DrawGlyph(screens, 10, 20, 1, Ink, exclamation);
  EXPECT_EQ(Lit(), (std::set<std::pair<int, int>>{{11, 20}, {11, 21}, {11, 22}, {11, 24}}));
}

TEST_F(FontTest, DrawGlyphTouchesOnlyLitBits) {
  const uint8_t letterA[] = {0x1C, 0x0A, 0x09, 0x0A, 0x1C};
  scratch.block()[PixelOffset(14, 20)] = 99;  // under a clear bit of the top row
  DrawGlyph(screens, 10, 20, 5, Ink, letterA);
  const char* rows[] = {"..X..", ".X.X.", "X...X", "XXXXX", "X...X", "....."};
  for (int r = 0; r < 6; ++r) {
    for (int k = 0; k < 5; ++k) {
      // Pixel (14, 20), under a clear top-row bit, must keep the 99 placed there rather than be
      // repainted with Paper.
      const uint8_t under = (k == 3 && r == 0) ? 99 : Paper;
      EXPECT_EQ(scratch.at(11 + k, 20 + r), rows[r][k] == 'X' ? Ink : under) << k << "," << r;
    }
  }
  // Columns 10 and 16 frame the five glyph columns 11 to 15, so nothing is drawn at x itself or
  // past the glyph.
  EXPECT_EQ(scratch.at(10, 22), Paper);
  EXPECT_EQ(scratch.at(16, 22), Paper);
}

TEST(ShortString, CutsAt255Characters) {
  EXPECT_EQ(ToShortString("").length, 0);
  const ShortString clock = ToShortString("Clock");
  EXPECT_EQ(clock.length, 5);
  EXPECT_EQ(std::string(clock.chars, clock.length), "Clock");
  // 300 characters are cut to 255.
  EXPECT_EQ(ToShortString(std::string(300, 'x')).length, 255);
}

TEST(TextWidth, SpacesNeedNoFont) {
  EXPECT_EQ(TextWidth(ToShortString("")), 0);
  EXPECT_EQ(TextWidth(ToShortString(" ")), 5);
  EXPECT_EQ(TextWidth(ToShortString("   ")), 15);
}

// Each glyph counts its width plus one and a space counts 5, then one is taken off when the text
// ends in a glyph: Clock is 6 + 2 + 5 + 5 + 5 - 1 = 22, while "A " is 6 + 5 = 11.
TEST(TextWidth, MeasuresWithoutTheLastGlyphsGap) {
  const std::pair<const char*, int> cases[] = {
      {"A", 5},
      {"AB", 11},
      {"A ", 11},
      {"Clock", 22},
      {"Skeleton", 37},
      {"Expected Result", 73},
      {"Cooking in Progress ...", 99},
  };
  for (const auto& [text, width] : cases) {
    EXPECT_EQ(TextWidth(ToShortString(text)), width) << '"' << text << '"';
  }
}

TEST(TextWidth, GlyphWidthsFollowTheTable) {
  const std::pair<int, std::string> widths[] = {
      {1, "!.:Iil|"},
      {2, "'(),;[]`"},
      {3, "*+-<=>^jr{}"},
      {4, "\"1JKabcdefghknopqstuvxyz"},
      {5, "#$%&/023456789?@ABCDEFGHLMNOPQRSTUVWXYZ\\_mw~\x7F"},
  };
  size_t glyphs = 0;
  for (const auto& [width, characters] : widths) {
    for (const char c : characters) {
      EXPECT_EQ(TextWidth(ToShortString(std::string(1, c))), width) << "code " << int(c);
      ++glyphs;
    }
  }
  // The five lists must add up to 95 characters, the number of codes from '!' through 0x7F.
  EXPECT_EQ(glyphs, 95u);
}

TEST_F(FontTest, DrawTextAdvancesByWidthPlusOneAndSpaceByFive) {
  DrawText(screens, 10, 30, Ink, ToShortString("A"));
  // A is 5 wide and starts at x + 1, giving columns 11 to 15.
  EXPECT_EQ(LitColumns(), (std::set<int>{11, 12, 13, 14, 15}));

  DrawText(screens, 10, 40, Ink, ToShortString("AB"));
  std::set<int> secondLine;
  for (const auto& [x, y] : Lit()) {
    if (y >= 40) secondLine.insert(x);
  }
  // Column 16 is A's gap, so B begins at 17 = 10 + (5 + 1) + 1.
  EXPECT_EQ(secondLine.count(16), 0u);
  EXPECT_EQ(*secondLine.upper_bound(16), 17);
}

TEST_F(FontTest, OneSpaceLeavesSixEmptyColumnsBetweenGlyphs) {
  DrawText(screens, 10, 30, Ink, ToShortString("A A"));
  // The pen moves from 10 to 16 after A and its gap, then to 21 after the space, so the second A
  // lights 22 to 26 and columns 16 to 21 stay empty.
  EXPECT_EQ(LitColumns(), (std::set<int>{11, 12, 13, 14, 15, 22, 23, 24, 25, 26}));
}

TEST_F(FontTest, CodesOutsideTheFontAreSkipped) {
  DrawText(screens, 10, 30, Ink,
           ToShortString("\x01"
                         "A\xC8"));
  // Code 1 before A moves nothing, so A lands where it does alone, and code 200 draws nothing.
  EXPECT_EQ(LitColumns(), (std::set<int>{11, 12, 13, 14, 15}));
}

TEST_F(FontTest, DrawTextCentredPutsClocksPenAt149OnRow4) {
  const ShortString clock = ToShortString("Clock");
  // Clock is 22 wide and 160 - 22 / 2 = 149; the test expects y 7 to become row 4 and checks it by
  // drawing plain text there into a second block.
  DrawTextCentred(screens, 160, 7, Ink, clock);
  GuardedBlock expected(Paper);
  screens.DrawTarget = expected.block();
  DrawText(screens, 149, 4, Ink, clock);
  EXPECT_EQ(scratch.Changed(Paper), expected.Changed(Paper));
  // Without this, two calls that both drew nothing would also compare equal.
  EXPECT_FALSE(scratch.Changed(Paper).empty());
}

}  // namespace
}  // namespace quillex

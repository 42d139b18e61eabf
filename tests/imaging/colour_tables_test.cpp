/*
 * Checks BuildColourTables, which turns a 256-entry palette with components up to 63 into
 * per-index component tables, a grey level per index, a level-to-index grey map filled across
 * gaps, an edge ramp and a 32 by 32 by 32 cube of nearest indices. Palette starts every entry at a
 * non-grey colour so that only the entries a test sets can be greys, and Built runs the builder
 * once and reads cube cell (r, g, b) at r * 1024 + g * 32 + b. Cube cells are matched against
 * palette colours at twice their components. The last test pins values from the carried work
 * palette and checks that a uniform area blurs to the expected index.
 */
#include "imaging/colour_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "carried/carried.h"
#include "imaging/filters.h"
#include "support/guarded_block.h"

namespace quillex {
namespace {

// A palette whose every entry is a non-grey (0, 10, 30) until set otherwise.
struct Palette {
  // r, g, b for each of the 256 entries.
  std::array<uint8_t, 768> rgb{};
  Palette() {
    for (int i = 0; i < 256; ++i) Set(i, 0, 10, 30);
  }
  void Set(int i, int r, int g, int b) {
    rgb[3 * i] = static_cast<uint8_t>(r);
    rgb[3 * i + 1] = static_cast<uint8_t>(g);
    rgb[3 * i + 2] = static_cast<uint8_t>(b);
  }
};

struct Built {
  ColourTables tables;
  // 32 * 32 * 32 = 32,768 cells.
  std::vector<uint8_t> cube = std::vector<uint8_t>(32768);
  explicit Built(const uint8_t* palette) { BuildColourTables(tables, palette, cube.data()); }
  uint8_t Cube(int r, int g, int b) const { return cube[r * 1024 + g * 32 + b]; }
};

struct GreyCase {
  int r, g, b;
  int level;
  bool grey;
};

TEST(ColourTables, GreyLevelRoundsDownAndGreyTestComparesNeighbours) {
  // Levels are the component sum divided by three, rounded down: (63, 63, 0) gives 42. The grey
  // flags fit neighbouring components differing by at most 2: (10, 13, 10) fails on red and green,
  // 3 apart, and (12, 10, 14) fails on green and blue, 4 apart.
  const GreyCase cases[] = {
      {1, 1, 2, 1, true},      {63, 63, 63, 63, true},  {10, 12, 14, 12, true},
      {10, 13, 10, 11, false}, {12, 10, 14, 12, false}, {0, 2, 4, 2, true},
      {63, 63, 0, 42, false},
  };
  for (const GreyCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.r << "," << c.g << "," << c.b);
    Palette palette;
    palette.Set(3, 40, 40, 40);  // a grey elsewhere, so a non-grey level is filled from it
    palette.Set(7, c.r, c.g, c.b);
    const Built built(palette.rgb.data());
    EXPECT_EQ(built.tables.RedOf[7], c.r);
    EXPECT_EQ(built.tables.GreenOf[7], c.g);
    EXPECT_EQ(built.tables.BlueOf[7], c.b);
    EXPECT_EQ(built.tables.GreyLevel[7], c.level);
    EXPECT_EQ(built.tables.GreyToIndex[c.level] == 7, c.grey);
  }
}

TEST(ColourTables, HighestGreyOfALevelWinsAndGapsFillFromBelow) {
  Palette palette;
  palette.Set(10, 5, 5, 5);
  palette.Set(30, 4, 5, 6);  // level 5 too, and higher: wins
  palette.Set(20, 6, 5, 4);
  palette.Set(40, 9, 9, 9);
  palette.Set(15, 20, 20, 21);
  palette.Set(60, 12, 20, 4);  // not grey, level 12
  const Built built(palette.rgb.data());
  for (int level = 0; level < 64; ++level) {
    // Levels 5 to 8 take 30 from below, 10 to 19 take 40, and 21 upward take 15; levels 0 to 4,
    // below every grey, also take 30.
    const int expected = level < 9 ? 30 : level < 20 ? 40 : 15;
    EXPECT_EQ(built.tables.GreyToIndex[level], expected) << "level " << level;
  }
  // IndexToGrey goes through an index's level: 60 is level 12, which maps to 40.
  EXPECT_EQ(built.tables.IndexToGrey[60], 40);
  EXPECT_EQ(built.tables.IndexToGrey[10], 30);
  EXPECT_EQ(built.tables.EdgeRamp[0], 30);  // the grey of level 0
}

TEST(ColourTables, PaletteWithoutGreysTakesNearestBrightness) {
  Palette palette;               // every entry (0, 10, 30): level 13, not grey
  palette.Set(50, 40, 50, 60);   // level 50, not grey
  palette.Set(255, 63, 63, 63);  // grey, but 255 cannot be told from an unset level
  const Built built(palette.rgb.data());
  for (int level = 0; level < 64; ++level) {
    // With no usable grey, each level takes the entry of nearest level: 13, whose highest index is
    // 254, up to level 31, then 50 up to 56, then 255; level 31 is 18 from 13 and 19 from 50.
    const int expected = level <= 31 ? 254 : level <= 56 ? 50 : 255;
    EXPECT_EQ(built.tables.GreyToIndex[level], expected) << "level " << level;
  }
}

TEST(ColourTables, CubeTakesNearestOfSimilarRedLowestIndexOnTies) {
  Palette palette;
  palette.Set(9, 20, 20, 19);
  palette.Set(5, 20, 20, 21);  // as near to (20, 20, 20) as 9, lower: wins
  palette.Set(1, 23, 40, 40);  // red 3 away from 20: no candidate for level 10
  palette.Set(2, 18, 30, 30);
  palette.Set(12, 22, 50, 50);
  palette.Set(13, 22, 50, 50);  // the same colour again: 12 keeps the cell
  const Built built(palette.rgb.data());
  // Target (20, 20, 20): 9 and 5 are both 1 away and the lower index 5 wins, while 1 is left out
  // because its red 23 is outside 18 to 22.
  EXPECT_EQ(built.Cube(10, 10, 10), 5);
  // Target (20, 40, 40): 1 would be 9 away but is not a candidate, and 2 and 12 tie at 204, so the
  // lower index wins.
  EXPECT_EQ(built.Cube(10, 20, 20), 2);
  EXPECT_EQ(built.Cube(11, 20, 20), 1);  // red 22: now 1 is a candidate and the nearest
  EXPECT_EQ(built.Cube(10, 25, 25), 12);
}

TEST(ColourTables, RedLevelWithoutCandidatesSearchesTheWholePalette) {
  Palette palette;  // reds 0 and 40 only: levels 2..18 and 22..31 have no candidate
  palette.Set(100, 40, 62, 62);
  const Built built(palette.rgb.data());
  // No entry has red within 2 of 62, so the whole palette is searched, and 100 is 484 away against
  // 3,844 + 2,704 + 1,024 for the rest.
  EXPECT_EQ(built.Cube(31, 31, 31), 100);
  EXPECT_EQ(built.Cube(31, 5, 15), 0);   // all (0, 10, 30) equally near: the lowest index
  EXPECT_EQ(built.Cube(20, 0, 0), 100);  // the only candidate, however far
  EXPECT_EQ(built.Cube(10, 31, 31), 100);
}

TEST(ColourTables, CubeMatchesAWalkOverTheCandidates) {
  Palette palette;
  uint32_t state = 12345;
  // A linear congruential sequence gives a repeatable pseudo-random palette, each component masked
  // to 0 to 63.
  for (int i = 0; i < 256; ++i) {
    state = state * 1103515245u + 12345u;
    palette.Set(i, (state >> 8) & 63, (state >> 16) & 63, (state >> 24) & 63);
  }
  const Built built(palette.rgb.data());
  for (int r = 0; r < 32; ++r) {
    for (int g = 0; g < 32; g += 3) {
      for (int b = 0; b < 32; b += 5) {
        // 32,767 is above the largest possible distance, 3 * 63 * 63 = 11,907, so the first entry
        // examined always sets chosen.
        int best = 32767;
        int chosen = -1;
        // The reference walk's first pass keeps only entries with red within 2 of 2 * r, and a
        // second pass over every entry runs only if the first found none; strict < keeps the
        // lowest index on ties. Stepping g by 3 and b by 5 checks 32 * 11 * 7 cells.
        for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
          for (int k = 0; k < 256; ++k) {
            const int dr = palette.rgb[3 * k] - 2 * r;
            if (pass == 0 && std::abs(dr) > 2) continue;
            const int dg = palette.rgb[3 * k + 1] - 2 * g;
            const int db = palette.rgb[3 * k + 2] - 2 * b;
            const int d = dr * dr + dg * dg + db * db;
            if (d < best) {
              best = d;
              chosen = k;
            }
          }
        }
        ASSERT_EQ(built.Cube(r, g, b), chosen) << r << "," << g << "," << b;
      }
    }
  }
}

TEST(ColourTables, CarriedPaletteGivesTheDocumentedTables) {
  const Built built(carried::WorkPalette);
  const ColourTables& t = built.tables;
  const uint8_t greys[64] = {252, 205, 2,   206, 207, 5,   208, 7,   11,  11,  16,  16,  25,
                             26,  33,  226, 39,  40,  46,  50,  56,  59,  66,  228, 74,  77,
                             84,  89,  95,  96,  105, 108, 113, 230, 123, 127, 131, 135, 139,
                             141, 146, 149, 232, 160, 162, 164, 168, 171, 176, 179, 182, 187,
                             234, 192, 192, 197, 197, 202, 202, 202, 202, 202, 235, 253};
  for (int level = 0; level < 64; ++level) {
    EXPECT_EQ(t.GreyToIndex[level], greys[level]) << "level " << level;
  }
  const std::pair<int, int> indexToGrey[] = {{0, 252},   {1, 2},     {226, 226},
                                             {235, 235}, {253, 253}, {255, 232}};
  for (const auto& [index, grey] : indexToGrey) EXPECT_EQ(t.IndexToGrey[index], grey) << index;
  EXPECT_EQ(t.GreyLevel[226], 15);
  EXPECT_EQ(t.EdgeRamp[0], 252);
  EXPECT_EQ(t.EdgeRamp[1], 46);
  EXPECT_EQ(t.EdgeRamp[2], 59);
  EXPECT_EQ(t.EdgeRamp[124], 202);
  EXPECT_EQ(t.EdgeRamp[141], 235);
  for (int k = 140; k < 150; ++k) EXPECT_EQ(t.EdgeRamp[k], 235) << k;
  for (int k = 150; k < 155; ++k) EXPECT_EQ(t.EdgeRamp[k], 253) << k;
  EXPECT_EQ(built.Cube(0, 0, 0), 0);
  EXPECT_EQ(built.Cube(31, 31, 31), 235);
  EXPECT_EQ(built.Cube(31, 0, 0), 239);
  EXPECT_EQ(built.Cube(0, 31, 0), 243);
  EXPECT_EQ(built.Cube(0, 0, 31), 225);
  // Every red level must have at least three candidate entries in this palette.
  for (int r = 0; r < 32; ++r) {
    int candidates = 0;
    for (int k = 0; k < 256; ++k) candidates += std::abs(t.RedOf[k] - 2 * r) <= 2;
    EXPECT_GE(candidates, 3) << "red level " << r;
  }
  // A uniform area blurs to the cube cell of its halved components.
  for (const auto& [index, blurred] : {std::pair{100, 100}, {253, 235}, {0, 0}}) {
    const testing::GuardedBlock source(static_cast<uint8_t>(index));
    testing::GuardedBlock destination(7);
    // Blurs a 3 by 3 area at (100, 100) and reads the pixel at (101, 101), inside it.
    BlurFilter(t, 100, 100, 3, 3, source.data(), destination.data());
    EXPECT_EQ(destination[101 + 320 * 101], blurred) << index;
    EXPECT_TRUE(destination.GuardsIntact());
  }
}

}  // namespace
}  // namespace quillex

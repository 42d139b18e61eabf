// Tables made by rule: sine, edge levels and the stopwatch digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "carried/carried.h"

namespace quillex::carried {
namespace {

// Only fixed points are compared: entries 0 to 10, entry 30, and the tail from 82 to 90, whose
// last six entries are equal.
TEST(SineTable, MatchesRoundedSineAtTheGivenPoints) {
  const std::vector<int> start = {0, 2, 4, 7, 9, 11, 13, 15, 18, 20, 22};
  for (size_t i = 0; i < start.size(); ++i) EXPECT_EQ(SineTable[i], start[i]) << "entry " << i;
  EXPECT_EQ(SineTable[30], 63);
  for (int i = 82; i <= 84; ++i) EXPECT_EQ(SineTable[i], 126) << "entry " << i;
  for (int i = 85; i <= 90; ++i) EXPECT_EQ(SineTable[i], 127) << "entry " << i;
}

TEST(EdgeLevels, StartEndAndNeverFall) {
  const std::vector<int> start = {0, 18, 21, 24, 25, 27, 28, 29, 30, 31, 32, 33, 33, 34, 35, 35};
  for (size_t k = 0; k < start.size(); ++k) EXPECT_EQ(EdgeLevels[k], start[k]) << "entry " << k;
  for (int k = 140; k <= 149; ++k) EXPECT_EQ(EdgeLevels[k], 62) << "entry " << k;
  for (int k = 150; k <= 154; ++k) EXPECT_EQ(EdgeLevels[k], 63) << "entry " << k;
  EXPECT_EQ(EdgeLevels[139], 61);
  // The whole table must also be non-decreasing; std::is_sorted with the default less-than accepts
  // equal neighbours, such as entries 11 and 12, both 33.
  EXPECT_TRUE(std::is_sorted(std::begin(EdgeLevels), std::end(EdgeLevels)));
}

// The pixels of each segment, written out here from the readout's drawing rather than taken
// from the compiler, as (row, first column, last column) runs.
struct PixelRun {
  int Row, First, Last;
};
// Each segment letter a to g maps to its runs, and a run lights columns First to Last, inclusive,
// of one row.
const std::vector<std::pair<char, std::vector<PixelRun>>> SegmentRuns = {
    {'a', {{0, 1, 9}, {1, 0, 8}}},
    {'b', {{0, 11, 11}, {1, 10, 11}, {2, 10, 11}, {3, 10, 11}, {4, 10, 11}, {5, 10, 11}}},
    {'c',
     {{7, 11, 11},
      {8, 10, 11},
      {9, 10, 11},
      {10, 10, 11},
      {11, 10, 11},
      {12, 10, 11},
      {13, 11, 11}}},
    {'d', {{12, 0, 8}, {13, 1, 9}}},
    {'e', {{8, 0, 1}, {9, 0, 1}, {10, 0, 1}}},
    {'f', {{3, 0, 1}, {4, 0, 1}, {5, 0, 1}, {6, 0, 0}}},
    {'g', {{6, 2, 10}, {7, 1, 9}}},
};

// Builds one glyph's expected bitmap of 12 columns by 14 rows, 168 cells indexed Row * 12 +
// column, by lighting the runs of every segment letter found in segments and then the extra runs;
// run {1, 0, 8} lights indices 12 through 20.
std::vector<bool> Expected(const std::string& segments, const std::vector<PixelRun>& extra) {
  std::vector<bool> lit(168, false);
  auto light = [&](const PixelRun& run) {
    for (int x = run.First; x <= run.Last; ++x) lit[static_cast<size_t>(run.Row * 12 + x)] = true;
  };
  for (const auto& [name, runs] : SegmentRuns) {
    if (segments.find(name) != std::string::npos) std::for_each(runs.begin(), runs.end(), light);
  }
  std::for_each(extra.begin(), extra.end(), light);
  return lit;
}

std::vector<PixelRun> Dot(int top) {
  // A round dot four rows tall starting at row top, two pixels wide in its top and bottom rows and
  // four in the middle two.
  return {{top, 1, 2}, {top + 1, 0, 3}, {top + 2, 0, 3}, {top + 3, 1, 2}};
}

TEST(DigitGlyphs, EachGlyphLightsExactlyItsSegments) {
  // One bitmap per digit 0 to 9, in order; only the 4 adds a run beyond its segments, at row 2,
  // columns 0 and 1.
  std::vector<std::vector<bool>> expected = {
      Expected("abcdef", {}),        Expected("bc", {}),
      Expected("abdeg", {}),         Expected("abcdg", {}),
      Expected("bcfg", {{2, 0, 1}}), Expected("acdfg", {}),
      Expected("acdefg", {}),        Expected("abcf", {}),
      Expected("abcdefg", {}),       Expected("abcdfg", {}),
  };
  // Glyph 10 is two dots, rows 0 to 3 and 10 to 13; glyph 11 is the lower dot alone.
  std::vector<PixelRun> colon = Dot(0);
  for (const PixelRun& run : Dot(10)) colon.push_back(run);
  expected.push_back(Expected("", colon));
  expected.push_back(Expected("", Dot(10)));
  for (size_t g = 0; g < 12; ++g) {
    for (size_t i = 0; i < 168; ++i) {
      // Glyphs lie back to back, 168 bytes each, so pixel i of glyph g is at g * 168 + i; lit
      // cells must hold 243 and the rest 255, and ASSERT stops at the first wrong pixel instead of
      // reporting up to 2,016.
      const uint8_t pixel = DigitGlyphs[g * 168 + i];
      ASSERT_EQ(pixel, expected[g][i] ? 243 : 255)
          << "glyph " << g << " row " << i / 12 << " column " << i % 12;
    }
  }
}

}  // namespace
}  // namespace quillex::carried

// The carried palette text against the colour tables the show derives from it: the grey
// lookup, the nearest-colour cube samples and the red candidate lists. The tables are
// recomputed here from the text, so a hand edit of a picture colour that breaks them fails
// before it reaches the show.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>

#include "support/files.h"

namespace {

namespace testing = quillex::testing;

struct Rgb {
  int R = -1, G = -1, B = -1;
};
using Palette = std::array<Rgb, 256>;

Palette LoadPalette() {
  std::istringstream in(testing::ReadFile(QUILLEX_SOURCE_DIR "/assets/palette.txt"));
  EXPECT_FALSE(in.str().empty()) << "assets/palette.txt missing";
  Palette pal;
  std::string line;
  while (std::getline(in, line)) {
    // Text from '#' on is dropped, and a line whose first field is not a number is skipped.
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    int index = 0;
    Rgb c;
    if (!(fields >> index)) continue;
    fields >> c.R >> c.G >> c.B;
    // at throws for an index beyond 255. An entry never written keeps -1 and fails the six-bit
    // test.
    pal.at(static_cast<size_t>(index)) = c;
  }
  return pal;
}

bool Grey(const Rgb& c) {
  return std::abs(c.R - c.G) <= 2 && std::abs(c.G - c.B) <= 2;
}

std::array<int, 64> GreyLookup(const Palette& pal) {
  std::array<int, 64> table;
  table.fill(255);
  for (int i = 0; i < 256; ++i) {
    const Rgb& c = pal[static_cast<size_t>(i)];
    // The level is the channel average, and a later grey index at the same level replaces an
    // earlier one.
    if (Grey(c)) table[static_cast<size_t>((c.R + c.G + c.B) / 3)] = i;
  }
  // Empty slots hold 255. Leading ones take the first filled index, and later ones take the index
  // of the level below, so entry 202 at level 57 also fills 58 to 61.
  int running = 255;
  for (int v : table)
    if (v != 255) {
      running = v;
      break;
    }
  for (int& v : table) {
    if (v == 255) v = running;
    running = v;
  }
  return table;
}

// The cube cell for 5-bit levels: nearest among entries of nearly the same red, ties to the
// lowest index.
int Cube(const Palette& pal, int r5, int g5, int b5) {
  int best = -1, bestDistance = 32767;
  for (int i = 0; i < 256; ++i) {
    const Rgb& c = pal[static_cast<size_t>(i)];
    // Red is compared in six bits, so the 5-bit level is doubled, and only entries within 2 of it
    // compete.
    if (std::abs(c.R - 2 * r5) > 2) continue;
    const int d = (c.R - 2 * r5) * (c.R - 2 * r5) + (c.G - 2 * g5) * (c.G - 2 * g5) +
                  (c.B - 2 * b5) * (c.B - 2 * b5);
    // Strict less-than keeps the lowest index on ties, and -1 comes back when no entry qualifies.
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

TEST(CarriedPalette, EveryEntryIsASixBitColour) {
  const Palette pal = LoadPalette();
  for (int i = 0; i < 256; ++i) {
    const Rgb& c = pal[static_cast<size_t>(i)];
    for (int v : {c.R, c.G, c.B}) EXPECT_TRUE(v >= 0 && v <= 63) << "entry " << i;
  }
}

TEST(CarriedPalette, GreyLookupIsTheDocumentedOne) {
  // The position in the array is the grey level, and each value is a palette index.
  constexpr std::array<int, 64> expected = {
      252, 205, 2,   206, 207, 5,   208, 7,   11,  11,  16,  16,  25,  26,  33,  226,
      39,  40,  46,  50,  56,  59,  66,  228, 74,  77,  84,  89,  95,  96,  105, 108,
      113, 230, 123, 127, 131, 135, 139, 141, 146, 149, 232, 160, 162, 164, 168, 171,
      176, 179, 182, 187, 234, 192, 192, 197, 197, 202, 202, 202, 202, 202, 235, 253};
  EXPECT_EQ(GreyLookup(LoadPalette()), expected);
}

TEST(CarriedPalette, PinnedPictureColours) {
  const Palette pal = LoadPalette();
  const struct {
    int Index, R, G, B;
  } pinned[] = {{0, 0, 0, 0},      {1, 2, 2, 4},      {2, 4, 2, 2},
                {100, 30, 30, 30}, {202, 57, 57, 59}, {203, 55, 57, 61}};
  for (const auto& p : pinned) {
    const Rgb& c = pal[static_cast<size_t>(p.Index)];
    EXPECT_TRUE(c.R == p.R && c.G == p.G && c.B == p.B) << "entry " << p.Index;
  }
}

TEST(CarriedPalette, CubeSamples) {
  const Palette pal = LoadPalette();
  const struct {
    int R, G, B, Index;
  } cases[] = {{0, 0, 0, 0},    {31, 31, 31, 235}, {31, 0, 0, 239},
               {0, 31, 0, 243}, {0, 0, 31, 225},   {15, 15, 15, 100}};
  // For example, (15, 15, 15) doubles to 30, and entry 100 is (30, 30, 30), at distance 0.
  for (const auto& c : cases)
    EXPECT_EQ(Cube(pal, c.R, c.G, c.B), c.Index) << c.R << "," << c.G << "," << c.B;
}

TEST(CarriedPalette, EveryRedLevelHasAtLeastThreeCandidates) {
  const Palette pal = LoadPalette();
  for (int r5 = 0; r5 < 32; ++r5) {
    int count = 0;
    // Counts the same candidates Cube considers for each red level.
    for (const Rgb& c : pal) count += std::abs(c.R - 2 * r5) <= 2;
    EXPECT_GE(count, 3) << "red level " << r5;
    EXPECT_LE(count, 256) << "red level " << r5;
  }
}

}  // namespace

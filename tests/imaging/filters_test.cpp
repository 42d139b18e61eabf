/*
 * Checks the four content filters pixel by pixel against reference computations that read the same
 * tables and source. Fixture builds colour tables whose outputs name their inputs, a source filled
 * from a fixed linear congruential sequence, and a destination filled with 0xEE. The first test
 * requires each filter to write exactly its rectangle, with offsets wrapping inside the 64 KiB
 * block, and nothing else; the second works the edge index out for hand-made 3 x 3 neighbourhoods.
 */
#include "imaging/filters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/guarded_block.h"

namespace quillex {
namespace {

// Tables that let the output name its input: index i < 64 has grey level i, the edge ramp
// returns its own index, the cube scrambles its cell number.
struct Fixture {
  ColourTables tables;
  std::vector<uint8_t> cube = std::vector<uint8_t>(32768);
  testing::GuardedBlock source{0};
  testing::GuardedBlock destination{0xEE};

  Fixture() {
    for (int i = 0; i < 256; ++i) {
      tables.GreyLevel[i] = static_cast<uint8_t>(i & 63);
      tables.RedOf[i] = static_cast<uint8_t>(i & 63);
      tables.GreenOf[i] = static_cast<uint8_t>((i * 7 + 3) & 63);
      tables.BlueOf[i] = static_cast<uint8_t>((i * 13 + 50) & 63);
      tables.IndexToGrey[i] = static_cast<uint8_t>(255 - i);
    }
    for (int k = 0; k < 155; ++k) tables.EdgeRamp[k] = static_cast<uint8_t>(k);
    // Multiplying by a large odd constant and keeping the top byte scatters neighbouring cells, so
    // a wrong cell index gives a different value.
    for (int c = 0; c < 32768; ++c) cube[c] = static_cast<uint8_t>((c * 2654435761u) >> 24);
    tables.ColourCube = cube.data();
    uint32_t state = 99;
    for (uint8_t& p : source) {
      state = state * 1664525u + 1013904223u;
      p = static_cast<uint8_t>(state >> 24);
    }
  }
};

// The offset wraps to 16 bits, so a neighbour before the block's start reads its end: offset -1
// reads byte 65535.
uint8_t At(const testing::GuardedBlock& block, int offset) {
  return block[static_cast<uint16_t>(offset)];
}

// Straight from the definitions, one pixel at a time.
uint8_t ReferenceEdge(const Fixture& f, int o) {
  auto g = [&](int d) { return static_cast<int>(f.tables.GreyLevel[At(f.source, o + d)]); };
  // Sobel gradients of the grey levels: gx is the right column minus the left, gy the top row
  // minus the bottom.
  const int gx = (g(-319) + 2 * g(1) + g(321)) - (g(-321) + 2 * g(-1) + g(319));
  const int gy = (g(-321) + 2 * g(-320) + g(-319)) - (g(319) + 2 * g(320) + g(321));
  // Rounds toward minus infinity, as a shift right by 2 does: -5 becomes -2, not -1.
  auto floorQuarter = [](int v) { return v >= 0 ? v / 4 : -((-v + 3) / 4); };
  const int a = floorQuarter(gx);
  const int b = floorQuarter(gy);
  // For example a = 4 and b = -4 give 32 / 32 = 1; indices past 154 use the ramp's last entry.
  return f.tables.EdgeRamp[std::min((a * a + b * b) / 32, 154)];
}

uint8_t ReferenceBlur(const Fixture& f, int o) {
  auto mean = [&](const uint8_t* table) {
    int s = 0;
    const int weights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        s += weights[dy + 1][dx + 1] * table[At(f.source, o + dx + 320 * dy)];
      }
    }
    // Weights sum to 16 and channels run 0..63, so the sum is at most 1008 and the division by 32
    // gives a 0..31 channel.
    return s / 32;
  };
  // Five bits a channel: cell = red * 1024 + green * 32 + blue, within the 32768-byte cube.
  return f.cube[mean(f.tables.RedOf) * 1024 + mean(f.tables.GreenOf) * 32 + mean(f.tables.BlueOf)];
}

struct FilterCase {
  const char* name;
  ContentFilter filter;
};

struct RectCase {
  int16_t x, y, width, height;
};

TEST(Filters, WriteExactlyTheRectangleFromTheSourceAndItsRing) {
  const FilterCase filters[] = {
      {"edge", EdgeFilter}, {"grey", GreyFilter}, {"blur", BlurFilter}, {"plain", PlainFilter}};
  const RectCase rects[] = {
      {50, 60, 102, 54},  // a window interior
      {10, 20, 1, 9},    {10, 20, 9, 1},
      {300, 199, 1, 1},  {10, 203, 60, 3},  // rows that cross the end of the block
      {-5, 0, 8, 2},                        // starts before the block's first byte
      {0, 10, 400, 3},                      // wider than a row of the screen
  };
  for (const FilterCase& fc : filters) {
    for (const RectCase& r : rects) {
      SCOPED_TRACE(::testing::Message()
                   << fc.name << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height);
      Fixture f;
      fc.filter(f.tables, r.x, r.y, r.width, r.height, f.source.data(), f.destination.data());
      std::vector<uint8_t> expected(65536, 0xEE);
      for (int i = 0; i < r.height; ++i) {
        for (int j = 0; j < r.width; ++j) {
          // Wrapping to 16 bits, as At does, places rows past the block's end and negative x at
          // the start of the block.
          const int o = static_cast<uint16_t>(r.x + j + 320 * (r.y + i));
          const std::string name = fc.name;
          expected[o] = name == "edge"   ? ReferenceEdge(f, o)
                        : name == "blur" ? ReferenceBlur(f, o)
                        : name == "grey" ? f.tables.IndexToGrey[f.source[o]]
                                         : f.source[o];
        }
      }
      EXPECT_TRUE(f.destination.GuardsIntact());
      int wrong = 0;
      // Only the first five wrong bytes are reported, so a broken filter does not flood the log.
      for (int o = 0; o < 65536 && wrong < 5; ++o) {
        if (f.destination[o] != expected[o]) {
          ++wrong;
          ADD_FAILURE() << "offset " << o << ": " << int(f.destination[o]) << " expected "
                        << int(expected[o]);
        }
      }
    }
  }
}

struct EdgeCase {
  const char* name;
  uint8_t levels[9];  // TL T TR / L M R / BL B BR
  int index;
};

TEST(Filters, EdgeIndexOfANeighbourhood) {
  // Dark left: gx = 63 + 126 + 63 = 252, so a = 63, b = 0, and 3969 / 32 gives 124.
  const EdgeCase cases[] = {
      {"uniform", {40, 40, 40, 40, 40, 40, 40, 40, 40}, 0},
      {"dark left", {0, 0, 63, 0, 0, 63, 0, 0, 63}, 124},
      {"dark right", {63, 0, 0, 63, 0, 0, 63, 0, 0}, 124},
      {"dark top", {0, 0, 0, 0, 0, 0, 63, 63, 63}, 124},
      {"dark bottom", {63, 63, 63, 0, 63, 0, 0, 0, 0}, 124},
      {"centre ignored", {0, 0, 0, 0, 63, 0, 0, 0, 0}, 0},
      {"diagonal", {0, 0, 0, 0, 0, 63, 0, 63, 63}, 141},  // b = -189 >> 2 = -48
      {"just below 32", {0, 0, 0, 0, 0, 7, 0, 8, 0}, 0},  // a = 3, b = -4
      {"reaches 32", {0, 0, 0, 0, 0, 8, 0, 8, 0}, 1},     // a = 4, b = -4
      {"one level apart", {1, 1, 1, 0, 0, 0, 0, 0, 0}, 0},
      {"past the ramp", {60, 0, 0, 63, 0, 0, 63, 63, 0}, 154},  // index 158
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    const int o = 100 + 320 * 100;
    // k % 3 - 1 and k / 3 - 1 turn the nine levels into column and row steps around (100, 100), in
    // reading order.
    for (int k = 0; k < 9; ++k) f.source[o + (k % 3 - 1) + 320 * (k / 3 - 1)] = c.levels[k];
    EdgeFilter(f.tables, 100, 100, 1, 1, f.source.data(), f.destination.data());
    EXPECT_EQ(f.destination[o], c.index);
  }
}

}  // namespace
}  // namespace quillex

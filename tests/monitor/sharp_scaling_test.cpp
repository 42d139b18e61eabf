#include "monitor/sharp_scaling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quillex::host {
namespace {

// How much of the output each source pixel covers, in 1/256 of an output pixel.
std::vector<int> Coverage(const std::vector<Tap>& taps, int sourceSize) {
  std::vector<int> coverage(static_cast<size_t>(sourceSize), 0);
  for (const Tap& tap : taps) {
    coverage[tap.first] += 256 - tap.weight;
    if (tap.weight != 0) coverage[tap.first + 1] += tap.weight;
  }
  return coverage;
}

struct Case {
  int source, output;
};

TEST(SharpScaling, EveryPixelCoversTheSameWidth) {
  // Nearest neighbour at 3.6 gives rows of 4, 4, 3, 4, 3 pixels; sharp gives each 3.6 (within
  // rounding), the blend confined to the seam between two pixels.
  const Case cases[] = {{200, 720}, {320, 960},  {320, 1000}, {200, 1000}, {200, 250},
                        {320, 333}, {200, 1017}, {400, 720},  {200, 4320}, {320, 7680}};
  for (const Case c : cases) {
    SCOPED_TRACE(::testing::Message() << c.source << " -> " << c.output);
    const std::vector<Tap> taps = ScaleTaps(c.source, c.output, Filter::Sharp);
    ASSERT_EQ(taps.size(), static_cast<size_t>(c.output));
    const std::vector<int> coverage = Coverage(taps, c.source);
    const int exact = 256 * c.output / c.source;
    // The two edge pixels lose half a blend at the picture's border; the rest are even.
    for (int i = 1; i + 1 < c.source; ++i) {
      EXPECT_NEAR(coverage[i], exact, 128) << "pixel " << i;
    }
    for (int o = 1; o < c.output; ++o) {
      EXPECT_GE(taps[o].first, taps[o - 1].first) << "output " << o;
      EXPECT_LE(taps[o].first, taps[o - 1].first + 1) << "output " << o;
    }
    // Blended outputs sit only where one source pixel meets the next, at most two per seam.
    std::vector<int> blendsPerSeam(c.source, 0);
    for (const Tap& tap : taps) {
      if (tap.weight != 0) ++blendsPerSeam[tap.first];
    }
    EXPECT_LE(*std::max_element(blendsPerSeam.begin(), blendsPerSeam.end()), 2);
  }

  const std::vector<int> nearest = Coverage(ScaleTaps(200, 720, Filter::Nearest), 200);
  EXPECT_EQ(*std::max_element(nearest.begin(), nearest.end()) -
                *std::min_element(nearest.begin(), nearest.end()),
            256)
      << "nearest neighbour is uneven at 3.6";
}

// The scaler reads pixels first and first + 1 of each tap: both inside the row, at the row's end
// too.
TEST(SharpScaling, NoTapReadsPastTheRow) {
  const Case cases[] = {{320, 1000}, {200, 720}, {320, 641}, {200, 1017}, {320, 333},
                        {400, 720},  {320, 960}, {320, 100}, {1, 7},      {2, 3}};
  for (const Filter filter : {Filter::Sharp, Filter::Nearest}) {
    for (const Case c : cases) {
      const std::vector<Tap> taps = ScaleTaps(c.source, c.output, filter);
      for (int o = 0; o < c.output; ++o) {
        const Tap tap = taps[static_cast<size_t>(o)];
        const int last = tap.first + (tap.weight > 0 ? 1 : 0);
        ASSERT_TRUE(tap.first >= 0 && last < c.source)
            << c.source << " -> " << c.output << (filter == Filter::Sharp ? " sharp" : " nearest")
            << ": tap " << o << " of " << c.output << " reads pixel " << last << " of a row of "
            << c.source;
      }
    }
  }
}

TEST(SharpScaling, WholeSizesBlendNothing) {
  const Case cases[] = {{320, 320}, {320, 960}, {200, 600}, {200, 1200}, {320, 1600}, {400, 800}};
  for (const Filter filter : {Filter::Sharp, Filter::Nearest}) {
    for (const Case c : cases) {
      const std::vector<Tap> taps = ScaleTaps(c.source, c.output, filter);
      const int block = c.output / c.source;
      for (int o = 0; o < c.output; ++o) {
        ASSERT_EQ(taps[o].weight, 0) << c.source << " -> " << c.output << " at " << o;
        ASSERT_EQ(taps[o].first, o / block) << c.source << " -> " << c.output << " at " << o;
      }
    }
  }
}

TEST(SharpScaling, NearestAndShrinkingPickOnePixel) {
  for (const Case c : {Case{320, 333}, Case{400, 240}, Case{200, 199}}) {
    for (const Filter filter : {Filter::Sharp, Filter::Nearest}) {
      if (filter == Filter::Sharp && c.output >= c.source) continue;
      const std::vector<Tap> taps = ScaleTaps(c.source, c.output, filter);
      for (int o = 0; o < c.output; ++o) {
        EXPECT_EQ(taps[o].weight, 0);
        EXPECT_EQ(taps[o].first, o * c.source / c.output);
      }
    }
  }
  EXPECT_TRUE(ScaleTaps(320, 0, Filter::Sharp).empty());
  EXPECT_TRUE(ScaleTaps(0, 10, Filter::Sharp).size() == 10);
}

TEST(SharpScaling, BlendMixesEachChannel) {
  EXPECT_EQ(Blend(0x000000, 0xFFFFFF, 0), 0x000000u);
  EXPECT_EQ(Blend(0x102030, 0xFFFFFF, 128), 0x878F97u);
  EXPECT_EQ(Blend(0xFF0000, 0x0000FF, 64), 0xBF003Fu);
}

}  // namespace
}  // namespace quillex::host

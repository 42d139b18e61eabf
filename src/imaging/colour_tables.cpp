#include "imaging/colour_tables.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "carried/carried.h"

namespace quillex {
namespace {

constexpr uint8_t Unset = 255;
constexpr int CubeLevels = 32;

struct Candidates {
  int count = 0;
  uint8_t index[256] = {};
  uint8_t red[256] = {};
  uint8_t green[256] = {};
  uint8_t blue[256] = {};
};

bool IsGrey(int r, int g, int b) {
  return std::abs(r - g) <= 2 && std::abs(g - b) <= 2;
}

void ReadComponents(ColourTables& t, const uint8_t* palette) {
  std::fill(std::begin(t.GreyToIndex), std::end(t.GreyToIndex), Unset);
  for (int i = 0; i < 256; ++i) {
    // The DAC keeps six bits of each component.
    const uint8_t r = palette[3 * i] & 63;
    const uint8_t g = palette[3 * i + 1] & 63;
    const uint8_t b = palette[3 * i + 2] & 63;
    t.RedOf[i] = r;
    t.GreenOf[i] = g;
    t.BlueOf[i] = b;
    t.GreyLevel[i] = static_cast<uint8_t>((r + g + b) / 3);
    // Ascending order: a later grey of the same level overwrites, so the highest index wins.
    if (IsGrey(r, g, b)) t.GreyToIndex[t.GreyLevel[i]] = static_cast<uint8_t>(i);
  }
}

// A palette without a single grey: every level takes the entry nearest to it in brightness,
// the highest index among equals, as a grey of that level would.
void GreysByBrightness(ColourTables& t) {
  for (int level = 0; level < 64; ++level) {
    int bestDistance = 1 << 30;
    for (int i = 0; i < 256; ++i) {
      const int distance = std::abs(t.GreyLevel[i] - level);
      if (distance <= bestDistance) {
        bestDistance = distance;
        t.GreyToIndex[level] = static_cast<uint8_t>(i);
      }
    }
  }
}

void FillGreyGaps(ColourTables& t) {
  const uint8_t* firstSet = std::find_if(std::begin(t.GreyToIndex), std::end(t.GreyToIndex),
                                         [](uint8_t v) { return v != Unset; });
  if (firstSet == std::end(t.GreyToIndex)) {
    GreysByBrightness(t);
    return;
  }
  uint8_t running = *firstSet;
  for (uint8_t& entry : t.GreyToIndex) {
    if (entry == Unset) {
      entry = running;
    } else {
      running = entry;
    }
  }
}

void GatherCandidates(const ColourTables& t, int redLevel, Candidates& list) {
  list.count = 0;
  for (int k = 0; k < 256; ++k) {
    if (std::abs(t.RedOf[k] - 2 * redLevel) > 2) continue;
    list.index[list.count] = static_cast<uint8_t>(k);
    list.red[list.count] = t.RedOf[k];
    list.green[list.count] = t.GreenOf[k];
    list.blue[list.count] = t.BlueOf[k];
    ++list.count;
  }
  if (list.count > 0) return;
  // No entry of nearly this red: the whole palette competes, under the same rule.
  for (int k = 0; k < 256; ++k) {
    list.index[k] = static_cast<uint8_t>(k);
    list.red[k] = t.RedOf[k];
    list.green[k] = t.GreenOf[k];
    list.blue[k] = t.BlueOf[k];
  }
  list.count = 256;
}

// (v - 2B)^2 for a component v and every 5-bit level B.
struct LevelSquares {
  int16_t of[64][CubeLevels] = {};
  constexpr LevelSquares() {
    for (int v = 0; v < 64; ++v) {
      for (int level = 0; level < CubeLevels; ++level) {
        of[v][level] = static_cast<int16_t>((v - 2 * level) * (v - 2 * level));
      }
    }
  }
};
constexpr LevelSquares Squares;

// Nearest candidate for every (green, blue) of one red level: the walk in ascending order that
// replaces only on a strictly smaller distance, so equally near candidates leave the lowest
// index. Lanes run over blue so that the inner loop vectorises; no distance exceeds
// 3 * 63^2 = 11,907, so 16 bits hold them.
void FillRedLevel(const Candidates& list, int redLevel, uint8_t* cube) {
  for (int greenLevel = 0; greenLevel < CubeLevels; ++greenLevel) {
    int16_t bestDistance[CubeLevels];
    int16_t bestIndex[CubeLevels] = {};
    std::fill(std::begin(bestDistance), std::end(bestDistance), int16_t{32767});
    for (int c = 0; c < list.count; ++c) {
      const int16_t partial = static_cast<int16_t>(Squares.of[list.red[c]][redLevel] +
                                                   Squares.of[list.green[c]][greenLevel]);
      const int16_t index = list.index[c];
      const int16_t* blue = Squares.of[list.blue[c]];
      for (int blueLevel = 0; blueLevel < CubeLevels; ++blueLevel) {
        const int16_t distance = static_cast<int16_t>(partial + blue[blueLevel]);
        const bool nearer = distance < bestDistance[blueLevel];
        bestIndex[blueLevel] = nearer ? index : bestIndex[blueLevel];
        bestDistance[blueLevel] = nearer ? distance : bestDistance[blueLevel];
      }
    }
    uint8_t* row = cube + redLevel * 1024 + greenLevel * 32;
    for (int blueLevel = 0; blueLevel < CubeLevels; ++blueLevel) {
      row[blueLevel] = static_cast<uint8_t>(bestIndex[blueLevel]);
    }
  }
}

}  // namespace

uint32_t BuildColourTables(ColourTables& tables, const uint8_t* palette, uint8_t* cube) {
  ReadComponents(tables, palette);
  FillGreyGaps(tables);
  for (int i = 0; i < 256; ++i) {
    tables.IndexToGrey[i] = tables.GreyToIndex[tables.GreyLevel[i]];
  }
  tables.ColourCube = cube;
  Candidates list;
  uint32_t tests = 0;
  for (int redLevel = 0; redLevel < CubeLevels; ++redLevel) {
    GatherCandidates(tables, redLevel, list);
    FillRedLevel(list, redLevel, cube);
    tests += static_cast<uint32_t>(list.count) * CubeLevels * CubeLevels;
  }
  for (int k = 0; k < 155; ++k) {
    tables.EdgeRamp[k] = tables.GreyToIndex[carried::EdgeLevels[k]];
  }
  return tests;
}

}  // namespace quillex

// The sprites, the tile and the palette entries the show fixes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "carried/carried.h"

namespace quillex::carried {
namespace {

// Sprites begin with a little-endian 16-bit width and height.
int SpriteWidth(const uint8_t* sprite) {
  return sprite[0] | sprite[1] << 8;
}
int SpriteHeight(const uint8_t* sprite) {
  return sprite[2] | sprite[3] << 8;
}

std::vector<int> Row(const uint8_t* sprite, int y) {
  const int w = SpriteWidth(sprite);
  // Pixels follow the 4-byte header row by row, w bytes per row.
  return std::vector<int>(sprite + 4 + y * w, sprite + 4 + (y + 1) * w);
}

TEST(Sprites, RecordsCarryTheirSizes) {
  const std::vector<std::tuple<const uint8_t*, int, int>> sizes = {
      {Picture, 229, 161}, {PointerSprite, 9, 13}, {FlagSprite, 52, 28},
      {PoleSprite, 6, 64}, {PlateSprite, 103, 85}, {ResultOverlay, 104, 56},
  };
  for (const auto& [sprite, w, h] : sizes) {
    EXPECT_EQ(SpriteWidth(sprite), w);
    EXPECT_EQ(SpriteHeight(sprite), h);
  }
}

TEST(PointerSprite, RowsAreTheArrow) {
  const std::vector<std::string> rows = {
      "BB.......", "BWB......", "BWWB.....", "BWWWB....", "BWWWWB...", "BWWWWWB..", "BWWWWWWB.",
      "BWWWWBBBB", "BWBBWB...", "BB.BWWB..", "B...BWB..", "....BWWB.", ".....BBB."};
  // Thirteen rows of nine characters match the 9 by 13 size checked above.
  for (int y = 0; y < 13; ++y) {
    std::vector<int> expected;
    for (const char c : rows[static_cast<size_t>(y)])
      expected.push_back(c == 'B' ? 0 : c == 'W' ? 253 : 255);
    EXPECT_EQ(Row(PointerSprite, y), expected) << "row " << y;
  }
}

TEST(PoleSprite, RowsAreThePoleWithItsTwoRings) {
  const std::vector<int> top = {97, 123, 131, 123, 97, 255};
  const std::vector<int> nearRing = {97, 125, 139, 123, 97, 255};
  const std::vector<int> ringEdge = {97, 125, 139, 118, 110, 31};
  const std::vector<int> ringMiddle = {97, 125, 139, 118, 118, 31};
  const std::vector<int> plain = {97, 125, 139, 125, 97, 255};
  // Rows not listed must equal plain. The rings span rows 6 to 8 and 25 to 27 with nearRing rows
  // on either side, and only ring rows set the sixth column to something other than 255.
  std::map<int, const std::vector<int>*> special = {{0, &top}};
  for (const int y : {1, 2, 3, 4, 5, 9, 24, 28}) special[y] = &nearRing;
  for (const int y : {6, 8, 25, 27}) special[y] = &ringEdge;
  for (const int y : {7, 26}) special[y] = &ringMiddle;
  for (int y = 0; y < 64; ++y) {
    const auto found = special.find(y);
    EXPECT_EQ(Row(PoleSprite, y), found == special.end() ? plain : *found->second) << "row " << y;
  }
}

TEST(BackgroundTile, FirstRowAndColourCounts) {
  const std::vector<int> first = {0x7F, 0x82, 0x7F, 0x82, 0x82, 0x7F, 0x83, 0x85, 0x7F, 0x83, 0x85,
                                  0x85, 0x83, 0x82, 0x7F, 0x83, 0x7B, 0x83, 0x83, 0x82, 0x7F, 0x83,
                                  0x7B, 0x7F, 0x83, 0x7F, 0x83, 0x7F, 0x82, 0x82, 0x7F, 0x83};
  // The tile is 32 wide, so these values are its whole first row.
  EXPECT_EQ(std::vector<int>(BackgroundTile, BackgroundTile + 32), first);
  std::map<int, int> counts;
  for (const uint8_t c : BackgroundTile) ++counts[c];
  // The counts total 640 = 32 * 20, so these five indices are the tile's only colours. 0x7B, 0x7F,
  // 0x82, 0x83 and 0x85 above are 123, 127, 130, 131 and 133.
  EXPECT_EQ(counts, (std::map<int, int>{{123, 23}, {127, 122}, {130, 187}, {131, 221}, {133, 87}}));
}

std::vector<int> Entry(int i) {
  // Each entry is three bytes: red, green, blue.
  return {WorkPalette[3 * i], WorkPalette[3 * i + 1], WorkPalette[3 * i + 2]};
}

TEST(WorkPalette, FixedEntries) {
  const std::vector<std::pair<int, std::vector<int>>> fixed = {
      {0, {0, 0, 0}},      {1, {2, 2, 4}},      {2, {4, 2, 2}},      {100, {30, 30, 30}},
      {202, {57, 57, 59}}, {203, {55, 57, 61}}, {204, {0, 0, 0}},    {205, {1, 1, 1}},
      {206, {3, 3, 3}},    {207, {5, 4, 5}},    {208, {7, 5, 6}},    {209, {10, 6, 8}},
      {210, {12, 7, 9}},   {211, {15, 8, 11}},  {212, {18, 9, 12}},  {213, {22, 10, 13}},
      {214, {25, 11, 13}}, {215, {29, 12, 13}}, {216, {32, 13, 13}}, {217, {36, 15, 13}},
      {218, {40, 17, 12}}, {219, {44, 19, 11}}, {220, {48, 22, 9}},  {221, {52, 25, 8}},
      {222, {55, 29, 5}},  {223, {59, 33, 3}},  {224, {0, 0, 0}},    {225, {0, 0, 62}},
      {226, {15, 15, 15}}, {227, {31, 31, 62}}, {228, {23, 23, 23}}, {229, {39, 39, 62}},
      {230, {33, 33, 33}}, {231, {46, 46, 62}}, {232, {42, 42, 42}}, {233, {54, 54, 62}},
      {234, {52, 52, 52}}, {235, {62, 62, 62}}, {236, {39, 0, 0}},   {237, {46, 0, 0}},
      {238, {54, 0, 0}},   {239, {62, 0, 0}},   {240, {0, 39, 0}},   {241, {0, 46, 0}},
      {242, {0, 54, 0}},   {243, {0, 62, 0}},   {244, {0, 0, 39}},   {245, {0, 0, 46}},
      {246, {0, 0, 54}},   {247, {0, 0, 62}},   {248, {0, 0, 0}},    {249, {0, 0, 0}},
      {250, {0, 0, 0}},    {251, {0, 0, 0}},    {252, {0, 0, 0}},    {253, {63, 63, 63}},
      {254, {15, 40, 49}}, {255, {63, 63, 0}},
  };
  // Entries 0, 1, 2, 100, 202 and 203 match the values pinned for assets/palette.txt.
  for (const auto& [index, rgb] : fixed) EXPECT_EQ(Entry(index), rgb) << "entry " << index;
  // Every component must fit in six bits, as each palette.txt entry must.
  for (const uint8_t component : WorkPalette) EXPECT_LE(component, 63);
}

}  // namespace
}  // namespace quillex::carried

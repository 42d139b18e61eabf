/*
 * Checks the sprite scaler by scaling sources whose pixels record their own column or row, then
 * reading off which source column and row each output pixel came from. Each case gives source and
 * output sizes, the ScaleStep the Scaler must hold afterwards, and the first and last source
 * columns and rows the output should sample. The output record must carry the requested size in
 * its header and nothing may be written past it. The tests also expect 255 to be copied like any
 * other value and a zero width on either side to give a zero step and count.
 */
#include "gfx/scaling.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/sprite.h"
#include "support/guarded_block.h"

namespace quillex {
namespace {

using testing::MakeSprite;

// Source columns (or rows) expected at the start and at the end of the output.
struct Samples {
  // Compared against the start and the end of the sampled list; an empty list checks nothing.
  std::vector<int> first;
  std::vector<int> last;
};

struct ScaleCase {
  const char* name;
  uint16_t sourceWidth, sourceHeight, width, height;
  // The expected width step, which in every case below is source width * 256 / output width,
  // rounded down: 229 * 256 / 150 = 390.
  uint16_t step;
  Samples columns, rows;
};

// Copies count entries starting at from; each caller keeps from + count within all.
std::vector<int> Take(const std::vector<int>& all, size_t from, size_t count) {
  return {all.begin() + static_cast<std::ptrdiff_t>(from),
          all.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

class ScaleSpriteTest : public ::testing::TestWithParam<ScaleCase> {};

// Two sources of the same size: one whose pixels are their column, one whose pixels are their
// row, so each output pixel tells where it was sampled from.
TEST_P(ScaleSpriteTest, SamplesFromTheTopLeft) {
  const ScaleCase& c = GetParam();
  const auto byColumn = MakeSprite(c.sourceWidth, c.sourceHeight, [](int x, int) { return x; });
  const auto byRow = MakeSprite(c.sourceWidth, c.sourceHeight, [](int, int y) { return y; });
  const size_t size = 4 + static_cast<size_t>(c.width) * c.height;
  // One spare 0xEE byte past each record catches a write beyond its end.
  std::vector<uint8_t> columnCopy(size + 1, 0xEE), rowCopy(size + 1, 0xEE);

  Scaler scaler;
  ScaleSprite(scaler, byColumn.data(), columnCopy.data(), c.width, c.height);
  // Checked after the first call; the same scaler is then reused for the row source.
  EXPECT_EQ(scaler.ScaleStep, c.step);
  EXPECT_EQ(scaler.ScaleCount, c.width);
  ScaleSprite(scaler, byRow.data(), rowCopy.data(), c.width, c.height);
  EXPECT_EQ(SpriteWidth(columnCopy.data()), c.width);
  EXPECT_EQ(SpriteHeight(columnCopy.data()), c.height);
  EXPECT_EQ(columnCopy[size], 0xEE);  // nothing written past the record

  std::vector<int> columns, rows;
  // Row 0 of the column copy gives the source column for each output column, and column 0 of the
  // row copy gives the source row for each output row.
  for (int k = 0; k < c.width; ++k) columns.push_back(SpritePixels(columnCopy.data())[k]);
  for (int i = 0; i < c.height; ++i) rows.push_back(SpritePixels(rowCopy.data())[i * c.width]);
  EXPECT_EQ(Take(columns, 0, c.columns.first.size()), c.columns.first);
  EXPECT_EQ(Take(columns, columns.size() - c.columns.last.size(), c.columns.last.size()),
            c.columns.last);
  EXPECT_EQ(Take(rows, 0, c.rows.first.size()), c.rows.first);
  EXPECT_EQ(Take(rows, rows.size() - c.rows.last.size(), c.rows.last.size()), c.rows.last);

  // Every row of an output is sampled alike; every column of a row comes from one source row.
  for (int i = 0; i < c.height; ++i) {
    for (int k = 0; k < c.width; ++k) {
      ASSERT_EQ(SpritePixels(columnCopy.data())[i * c.width + k], columns[k]);
      ASSERT_EQ(SpritePixels(rowCopy.data())[i * c.width + k], rows[i]);
    }
  }
}

// The expected samples follow k * step / 256, rounded down, with the row step taken from the
// heights: TitlePicture column 3 is 1,170 / 256 = 4 and column 149 is 58,110 / 256 = 226, and
// Enlarging with step 102 gives 0, 0, 0, 1, 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleSpriteTest,
    ::testing::Values(
        ScaleCase{"TitlePicture",
                  229,
                  161,
                  150,
                  105,
                  390,
                  {{0, 1, 3, 4}, {223, 225, 226}},
                  {{0, 1, 3, 4}, {156, 157, 159}}},
        ScaleCase{"WindowPicture",
                  229,
                  161,
                  74,
                  53,
                  792,
                  {{0, 3, 6, 9}, {219, 222, 225}},
                  {{0, 3, 6, 9}, {151, 154, 157}}},
        ScaleCase{"SmallTitlePicture",
                  229,
                  161,
                  30,
                  20,
                  1954,
                  {{0, 7, 15, 22}, {206, 213, 221}},
                  {{0, 8, 16, 24}, {136, 144, 152}}},
        ScaleCase{"Halving", 4, 2, 2, 1, 512, {{0, 2}, {}}, {{0}, {}}},
        ScaleCase{"Enlarging", 2, 1, 5, 1, 102, {{0, 0, 0, 1, 1}, {}}, {{0}, {}}},
        ScaleCase{"SameSize", 7, 5, 7, 5, 256, {{0, 1, 2, 3, 4, 5, 6}, {}}, {{0, 1, 2, 3, 4}, {}}}),
    [](const ::testing::TestParamInfo<ScaleCase>& each) { return each.param.name; });

TEST(ScaleSprite, TransparentStaysTransparent) {
  // Every third diagonal is 255 and the rest 1, so both values reach the output.
  const auto source = MakeSprite(8, 4, [](int x, int y) { return (x + y) % 3 == 0 ? 255 : 1; });
  std::vector<uint8_t> copy(4 + 4 * 2);
  Scaler scaler;
  ScaleSprite(scaler, source.data(), copy.data(), 4, 2);
  // Output (k, i) samples source (2k, 2i).
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(SpritePixels(copy.data())[i * 4 + k], (2 * k + 2 * i) % 3 == 0 ? 255 : 1);
    }
  }
}

TEST(ScalePicture, WritesTheRequestedSize) {
  // 37,024 bytes leave room past the 4 + 74 * 53 = 3,926-byte record, and the byte just after the
  // record must still be 0xEE.
  std::vector<uint8_t> scaled(37024, 0xEE);
  Scaler scaler;
  ScalePicture(scaler, scaled.data(), 74, 53);
  EXPECT_EQ(SpriteWidth(scaled.data()), 74);
  EXPECT_EQ(SpriteHeight(scaled.data()), 53);
  EXPECT_EQ(scaler.ScaleStep, 792);
  EXPECT_EQ(scaled[4 + 74 * 53], 0xEE);
}

// A zero width on either side makes empty rows instead of dividing by zero.
TEST(ScaleSprite, AZeroWidthMakesEmptyRows) {
  for (const auto& [from, to] : {std::pair<uint16_t, uint16_t>{8, 0}, {0, 8}, {0, 0}}) {
    // Starting both fields at 99 shows that SetScale overwrote both.
    Scaler scaler{99, 99};
    SetScale(scaler, from, to);
    EXPECT_EQ(scaler.ScaleCount, 0) << from << " -> " << to;
    EXPECT_EQ(scaler.ScaleStep, 0) << from << " -> " << to;
  }
  const auto source = MakeSprite(8, 4, [](int, int) { return 1; });
  std::vector<uint8_t> copy(4 + 8, 0xEE);
  Scaler scaler;
  // A zero output width writes a header only, so byte 4, the first pixel slot, keeps 0xEE.
  ScaleSprite(scaler, source.data(), copy.data(), 0, 3);
  EXPECT_EQ(SpriteWidth(copy.data()), 0);
  EXPECT_EQ(SpriteHeight(copy.data()), 3);
  EXPECT_EQ(copy[4], 0xEE);
}

}  // namespace
}  // namespace quillex

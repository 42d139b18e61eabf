/*
 * Checks that RestoreCorner copies only the corner rectangle from Background into BackBuffer, and
 * that DrawCornerFlag draws only inside that corner and hands back the state it borrows. Buffers
 * fills three guarded blocks with distinct patterns (a byte ramp, 0xCC, 0xFF), points DrawTarget
 * at Scratch, and checks the guards on destruction, so any byte that is no longer its fill counts
 * as written.
 */
#include "imaging/corner_flag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "support/guarded_test.h"

namespace quillex {
namespace {

struct Buffers {
  testing::GuardedBlock background{0};
  testing::GuardedBlock scratch{0xCC};
  testing::GuardedBlock back{0xFF};
  Screens screens;
  Buffers() {
    for (int o = 0; o < 65536; ++o) background[o] = static_cast<uint8_t>(o * 7);
    screens.Background = background.data();
    screens.Scratch = scratch.data();
    screens.BackBuffer = back.data();
    screens.DrawTarget.store(scratch.data());
  }
  ~Buffers() {
    testing::ExpectGuardsIntact(
        {{"background", &background}, {"scratch", &scratch}, {"back buffer", &back}});
  }
};

// Maps an offset to 320-wide screen coordinates; offsets from 64000 up lie past row 199 and never
// count. For example 43530 is column 10 of row 136, the corner's top row.
bool Inside(int o, int left, int top, int right, int bottom) {
  const int x = o % 320;
  const int y = o / 320;
  return o < 64000 && x >= left && x <= right && y >= top && y <= bottom;
}

TEST(CornerFlag, RestoreCornerCopiesTheCornerOnly) {
  Buffers b;
  RestoreCorner(b.screens);
  for (int o = 0; o < 65536; ++o) {
    const uint8_t expected = Inside(o, 0, 136, 61, 169) ? b.background[o] : 0xFF;
    ASSERT_EQ(b.back[o], expected) << o;
  }
}

TEST(CornerFlag, DrawsIntoTheCornerAndPutsBorrowedStateBack) {
  Buffers b;
  Distortion tables;
  // Entries 1..199 cycle through -2..2, so a table the draw left changed would fail the
  // comparisons below.
  for (int k = 1; k < 200; ++k) tables.RowShift[k] = static_cast<int8_t>(k % 5 - 2);
  const Distortion before = tables;
  const std::atomic<uint16_t> ticks{269};
  DrawCornerFlag(b.screens, tables, ticks);
  EXPECT_TRUE(std::equal(std::begin(tables.RowShift), std::end(tables.RowShift),
                         std::begin(before.RowShift)));
  EXPECT_TRUE(std::equal(std::begin(tables.ColumnRows), std::end(tables.ColumnRows),
                         std::begin(before.ColumnRows)));
  EXPECT_EQ(b.screens.DrawTarget.load(), b.scratch.data());
  EXPECT_TRUE(std::all_of(b.scratch.begin(), b.scratch.end(), [](uint8_t p) { return p == 0xCC; }));
  // Nothing the flag or pole draws is 255. The pole reaches the bottom of the screen; the flag
  // stays in columns 3..59.
  int written = 0;
  for (int o = 0; o < 65536; ++o) {
    if (b.back[o] == 0xFF) continue;
    ++written;
    ASSERT_TRUE(Inside(o, 3, 136, 59, 199)) << o % 320 << "," << o / 320;
  }
  EXPECT_GT(written, 52 * 28);
}

}  // namespace
}  // namespace quillex

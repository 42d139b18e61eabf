#include "windows/text_list.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "support/guarded_test.h"
#include "windows_fixture.h"

namespace quillex::testing {
namespace {

// A fourth line lies past LastIndex: it is never drawn.
const char* const Lines[] = {"first", "", "third", "never"};

class TextListTest : public GuardedTest<WindowsFixture> {
 protected:
  void OpenList() { list.Open(158, 109, 158, 88, &title, Lines, 2); }
  ShortString title = ToShortString("Greetings");
  TextListWindow list{desktop};
};

TEST_F(TextListTest, FirstDrawRevealsLineZeroAtTheFillLevel) {
  ticks = 400;
  OpenList();
  EXPECT_EQ(list.Shown, 0);
  list.Draw();
  EXPECT_EQ(list.Shown, 1);
  EXPECT_EQ(list.RevealTick, 400);
  EXPECT_EQ(list.LineLevel(0), FillLevel);
  EXPECT_EQ(screens.DrawTarget.load(), screens.Scratch);
  EXPECT_EQ(std::count(scratch.begin(), scratch.end(), 0), 65536);
}

TEST_F(TextListTest, RevealsOnlyAfterTwentyTicks) {
  ticks = 400;
  OpenList();
  list.Draw();
  ticks = 420;
  list.Draw();
  EXPECT_EQ(list.Shown, 1);
  EXPECT_EQ(list.RevealTick, 400);
  ticks = 421;
  list.Draw();
  EXPECT_EQ(list.Shown, 2);
  EXPECT_EQ(list.RevealTick, 421);
  EXPECT_EQ(list.LineLevel(0), 63);
  EXPECT_EQ(list.LineLevel(1), FillLevel);
}

TEST_F(TextListTest, NewestLineFadesIn) {
  ticks = 400;
  OpenList();
  list.Draw();
  struct Case {
    uint16_t since;
    uint8_t level;
  };
  for (const Case& c : {Case{0, 15}, Case{5, 15}, Case{6, 18}, Case{7, 22}, Case{10, 31},
                        Case{19, 59}, Case{20, 63}}) {
    ticks = static_cast<uint16_t>(400 + c.since);
    EXPECT_EQ(list.LineLevel(0), c.level) << c.since;
  }
}

TEST_F(TextListTest, RevealsKeepCountingPastTheLastLine) {
  OpenList();
  for (int k = 0; k < 6; ++k) {
    ticks = static_cast<uint16_t>(ticks + 21);
    list.Draw();
  }
  EXPECT_EQ(list.Shown, 6);
  for (int16_t i = 0; i <= 2; ++i) EXPECT_EQ(list.LineLevel(i), 63) << i;
}

TEST_F(TextListTest, OpenTwiceKeepsTheCount) {
  OpenList();
  list.Draw();
  ticks = 900;
  list.Open(0, 0, 10, 10, &title, Lines, 0);
  EXPECT_EQ(list.Shown, 1);
  EXPECT_EQ(list.LastIndex, 2);
  EXPECT_EQ(list.X, 158);
}

// Line i is centred on row Y + 20 + 8i (rows 3 above to 2 below); the empty line keeps its
// slot, and nothing is drawn past the last line.
TEST_F(TextListTest, LinesStandEightRowsApartFromRowTwentyOfTheWindow) {
  constexpr uint8_t WhiteInk = 100 + 63;  // the fixture's index for grey level 63
  OpenList();
  for (int k = 0; k < 5; ++k) {
    ticks = static_cast<uint16_t>(ticks + 21);
    list.Draw();
  }
  std::set<int> inkRows;
  int left = 320, right = -1;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (At(back, x, y) != WhiteInk) continue;
      inkRows.insert(y);
      if (y <= 109 + 22) left = std::min(left, x), right = std::max(right, x);
    }
  }
  std::set<int> slots;  // the rows each drawn line may use
  for (const int i : {0, 2}) {
    for (int y = 109 + 20 + 8 * i - 3; y <= 109 + 20 + 8 * i + 2; ++y) slots.insert(y);
  }
  EXPECT_TRUE(std::includes(slots.begin(), slots.end(), inkRows.begin(), inkRows.end()));
  // Both lines have letters that reach the glyphs' top row.
  EXPECT_EQ(*inkRows.begin(), 109 + 20 - 3);
  EXPECT_EQ(*inkRows.lower_bound(109 + 28), 109 + 36 - 3);
  // Centred on X + Width div 2 - 2 = 235, to within the rounding of an odd width.
  EXPECT_LE(std::abs((left + right) - 2 * 235), 2) << left << ".." << right;
}

TEST_F(TextListTest, ClosedListDrawsNothing) {
  list.Draw();
  EXPECT_EQ(list.Shown, 0);
  EXPECT_EQ(std::count(back.begin(), back.end(), 0), 65536);
}

}  // namespace
}  // namespace quillex::testing

/*
 * Checks how the pointer moves on each timer tick. Part of it tests the 16-bit step arithmetic
 * directly, and part drives the pointer through fake ticks. Journey places the pointer, sets a
 * target and delivers ticks one at a time, recording where each tick leaves it. Ticks that come
 * during a strip (Presenting raised) only add to DeferredSteps; the next ordinary tick makes all
 * of them good at once. The bounds checked are at most 3 pixels across and 2 down per sub-step.
 */
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "pointer_fixture.h"
#include "support/guarded_test.h"

namespace quillex::testing {
namespace {

using Point = std::pair<int16_t, int16_t>;

// Arguments for SlopeStep, in order: axis 1 from, to and limit, then axis 2 from, to and limit.
struct SlopeCase {
  int16_t p1, t1, limit1, p2, t2, limit2, expected;
};

// As the cases show, the result is the axis-1 step for an axis-2 step of limit2, which is delta1 *
// limit2 / delta2 in int16_t. The result is NoStep when delta2 is zero or the quotient lies
// outside -limit1..limit1.
TEST(SlopeStep, SixteenBitSignedTruncatingArithmetic) {
  const SlopeCase cases[] = {
      {0, 5, 3, 0, 0, 2, NoStep},       // no movement on axis 2
      {0, 5, 3, 0, 4, 2, 2},            // 5 * 2 / 4
      {0, -5, 3, 0, 4, 2, -2},          // -10 div 4 truncates toward zero
      {0, 10, 3, 0, 4, 2, NoStep},      // 5 exceeds the limit
      {0, -10, 3, 0, 4, 2, NoStep},     // -5 below -limit
      {0, 20000, 3, 0, 30000, 2, 0},    // 40000 wraps to -25536 before the division
      {0, -32768, 3, 1, 0, 2, NoStep},  // -32768 div -1 is out of range, not a trap
      {100, 105, 3, 100, 104, 2, 2},    // the tie of the (105, 104) journey
      {100, 95, 3, 100, 104, 2, -2},
  };
  // Each case is printed as both journeys, so a failing row can be found.
  for (const SlopeCase& c : cases) {
    EXPECT_EQ(SlopeStep(c.p1, c.t1, c.limit1, c.p2, c.t2, c.limit2), c.expected)
        << c.p1 << "->" << c.t1 << " with " << c.p2 << "->" << c.t2;
  }
}

// The difference to - from is wrapped to int16_t and then clamped to -limit..limit.
TEST(ClampedDelta, ClampsTheWrappedDifference) {
  EXPECT_EQ(ClampedDelta(0, 2, 3), 2);
  EXPECT_EQ(ClampedDelta(0, 7, 3), 3);
  EXPECT_EQ(ClampedDelta(7, 0, 3), -3);
  EXPECT_EQ(ClampedDelta(-30000, 30000, 3), -3);  // 60000 wraps to -5536
}

class PointerMotion : public GuardedTest<PointerFixture> {
 protected:
  // The 1000-tick cap stops a pointer that never arrives from hanging the test; the returned path
  // then just has 1000 entries and the comparisons fail.
  std::vector<Point> Journey(Point from, Point to) {
    PlaceAt(from.first, from.second);
    pointer.SetTarget(to.first, to.second);
    std::vector<Point> path;
    // The arrival check comes before each tick, so a journey that starts on its target records an
    // empty path.
    for (int tick = 0; tick < 1000 && !pointer.PointerArrived(); ++tick) {
      platform.DeliverTick();
      path.emplace_back(pointer.PosX.load(), pointer.PosY.load());
    }
    return path;
  }
};

// In (8, 8) to (20, 12), x is limited to 3 and y follows the slope: 3 * 4 / 12 = 1, giving (11,
// 9).
TEST_F(PointerMotion, PathsOneSubStepPerTick) {
  struct Case {
    Point from, to;
    std::vector<Point> path;
  };
  const Case cases[] = {
      {{8, 8}, {20, 12}, {{11, 9}, {14, 10}, {17, 11}, {20, 12}}},
      {{100, 100}, {100, 90}, {{100, 98}, {100, 96}, {100, 94}, {100, 92}, {100, 90}}},
      {{100, 100}, {110, 100}, {{103, 100}, {106, 100}, {109, 100}, {110, 100}}},
      {{100, 100}, {105, 104}, {{103, 102}, {105, 104}}},
      {{100, 100}, {95, 104}, {{98, 102}, {95, 104}}},
      {{100, 100}, {101, 110}, {{100, 102}, {100, 104}, {100, 106}, {100, 108}, {101, 110}}},
      {{100, 100}, {90, 95}, {{97, 99}, {94, 97}, {91, 96}, {90, 95}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Journey(c.from, c.to), c.path) << "(" << c.from.first << "," << c.from.second
                                             << ") to (" << c.to.first << "," << c.to.second << ")";
    // One extra tick after arrival must leave the position alone.
    platform.DeliverTick();  // on the target: stays
    EXPECT_EQ(Point(pointer.PosX.load(), pointer.PosY.load()), c.to);
  }
}

// Random journeys over the whole 312 by 188 range of positions.
TEST_F(PointerMotion, EverySubStepIsBoundedNeverOvershootsAndArrives) {
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> xs(0, 311), ys(0, 187);
  for (int journey = 0; journey < 3000; ++journey) {
    const Point from{static_cast<int16_t>(xs(rng)), static_cast<int16_t>(ys(rng))};
    const Point to{static_cast<int16_t>(xs(rng)), static_cast<int16_t>(ys(rng))};
    Point at = from;
    const std::vector<Point> path = Journey(from, to);
    const int distance = std::abs(to.first - from.first) + std::abs(to.second - from.second);
    // Each sub-step moves at least one pixel closer, so the number of steps cannot exceed the
    // Manhattan distance.
    ASSERT_LE(static_cast<int>(path.size()), distance);  // each sub-step gets closer
    for (const Point& next : path) {
      ASSERT_LE(std::abs(next.first - at.first), 3);
      ASSERT_LE(std::abs(next.second - at.second), 2);
      // Between where it was and the target, on both axes.
      ASSERT_GE((to.first - next.first) * (to.first - at.first), 0);
      ASSERT_LE(std::abs(to.first - next.first), std::abs(to.first - at.first));
      ASSERT_GE((to.second - next.second) * (to.second - at.second), 0);
      ASSERT_LE(std::abs(to.second - next.second), std::abs(to.second - at.second));
      at = next;
    }
    ASSERT_EQ(at, to);
  }
}

// Each owed step is one more sub-step in the same tick. With 2 owed, three steps of 3 take x from
// 100 to 109. A target only 2 away is reached on the first step.
TEST_F(PointerMotion, OwedStepsAreMadeGoodTogether) {
  struct Case {
    Point to;
    int16_t owed;
    Point after;
  };
  const Case cases[] = {
      {{110, 100}, 0, {103, 100}},
      {{110, 100}, 2, {109, 100}},
      {{102, 100}, 2, {102, 100}},  // arrives after the first; the others stay put
  };
  for (const Case& c : cases) {
    PlaceAt(100, 100);
    pointer.SetTarget(c.to.first, c.to.second);
    pointer.DeferredSteps = c.owed;
    platform.DeliverTick();
    EXPECT_EQ(Point(pointer.PosX.load(), pointer.PosY.load()), c.after);
    EXPECT_EQ(pointer.DeferredSteps.load(), 0);
  }
}

// The pointer starts at (8, 8) and is already on its target there. Ticks at the target neither
// move or redraw it nor use up owed steps.
TEST_F(PointerMotion, TicksAtTheTargetChangeNothing) {
  pointer.ShowPointer();
  const Block shown = Video();
  pointer.DeferredSteps = 2;
  platform.DeliverTick();
  TickDuringStrip();
  EXPECT_TRUE(pointer.PointerArrived());
  EXPECT_EQ(pointer.DeferredSteps.load(), 2);
  EXPECT_EQ(pointer.PosX.load(), 8);
  EXPECT_EQ(Video(), shown);
}

// While a strip is being copied, a tick must not touch the screen or the position; it only raises
// DeferredSteps.
TEST_F(PointerMotion, TicksDuringAStripOnlyCount) {
  pointer.ShowPointer();
  const Block shown = Video();
  pointer.SetTarget(100, 100);
  for (int tick = 1; tick <= 3; ++tick) {
    TickDuringStrip();
    EXPECT_EQ(pointer.DeferredSteps.load(), tick);
  }
  EXPECT_EQ(Point(pointer.PosX.load(), pointer.PosY.load()), Point(8, 8));
  EXPECT_EQ(Video(), shown);
}

// The first tick sees target (110, 100) and moves to (103, 100). The second tick steers from there
// toward (110, 104) and reaches (106, 101).
TEST_F(PointerMotion, AHalfWrittenTargetIsFollowedAndThenCorrected) {
  PlaceAt(100, 100);
  pointer.SetTarget(100, 100);
  pointer.TargetX = 110;  // a tick between the two stores of SetTarget
  platform.DeliverTick();
  pointer.TargetY = 104;
  platform.DeliverTick();
  EXPECT_EQ(Point(pointer.PosX.load(), pointer.PosY.load()), Point(106, 101));
}

// interruptsOffInEveryTick turns false if StepPointer ever enables interrupts. The final check
// shows DeliverTick itself enables them again on return.
TEST_F(PointerMotion, TheTickRunsWithInterruptsOffAndLeavesThemOff) {
  pointer.SetTarget(50, 50);
  for (int tick = 0; tick < 5; ++tick) platform.DeliverTick();
  EXPECT_TRUE(platform.interruptsOffInEveryTick);
  EXPECT_TRUE(platform.interruptsEnabled);
}

}  // namespace
}  // namespace quillex::testing

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "pointer_fixture.h"
#include "support/guarded_test.h"

namespace quillex::testing {
namespace {

class FramePresentation : public GuardedTest<PointerFixture> {
 protected:
  FramePresentation() { FillVideo(oldFrame); }
  Block oldFrame = Pattern(9);
};

TEST_F(FramePresentation, ShowCountNestsAndGoesBelowZero) {
  // S = ShowPointer, H = HidePointer, from count 0 with the pointer at (8, 8).
  struct Case {
    std::string calls;
    int16_t count;
    bool drawn;
  };
  const Case cases[] = {
      {"S", 1, true},   {"SS", 2, true},  {"SSH", 1, true}, {"SSHH", 0, false}, {"H", -1, false},
      {"HS", 0, false}, {"HSS", 1, true}, {"SH", 0, false}, {"HH", -2, false},  {"HHSSS", 1, true},
  };
  for (const Case& c : cases) {
    FillVideo(oldFrame);
    pointer.PointerShowCount = 0;
    for (char call : c.calls) call == 'S' ? pointer.ShowPointer() : pointer.HidePointer();
    EXPECT_EQ(pointer.PointerShowCount.load(), c.count) << c.calls;
    EXPECT_EQ(Video(), c.drawn ? WithPointer(oldFrame, 8, 8) : oldFrame) << c.calls;
    EXPECT_EQ(screens.DrawTarget.load(), screens.Scratch) << c.calls;
  }
}

TEST_F(FramePresentation, FrameReachesTheScreenWithThePointerAndBackBufferStaysClean) {
  // (100, 20) straddles strips 0 and 1; (0, 24) meets the boundary row; (311, 187) the corner.
  const std::pair<int16_t, int16_t> places[] = {{8, 8}, {100, 20}, {0, 24}, {311, 187}};
  for (const auto& [x, y] : places) {
    FillVideo(oldFrame);
    PlaceAt(x, y);
    pointer.SetTarget(x, y);
    pointer.ShowPointer();
    const Block frame = back.Bytes();
    pointer.PresentFrame();
    EXPECT_EQ(Picture(Video()), Picture(WithPointer(frame, x, y))) << x << "," << y;
    EXPECT_EQ(back.Bytes(), frame) << x << "," << y;
    EXPECT_EQ(pointer.Presenting.load(), 0);
    // The save-under record now holds the new frame: hiding shows it without the pointer.
    pointer.HidePointer();
    EXPECT_EQ(Picture(Video()), Picture(frame)) << x << "," << y;
    EXPECT_EQ(screens.DrawTarget.load(), screens.Scratch);
  }
}

TEST_F(FramePresentation, StepsOwedDuringAStripAreMadeGoodAfterIt) {
  struct Case {
    int ticks;
    std::pair<int16_t, int16_t> after;
  };
  // Toward (40, 8): each sub-step is 3 across.
  const Case cases[] = {{1, {11, 8}}, {3, {17, 8}}};
  for (const Case& c : cases) {
    FillVideo(oldFrame);
    PlaceAt(8, 8);
    pointer.SetTarget(40, 8);
    pointer.ShowPointer();
    for (int tick = 0; tick < c.ticks; ++tick) TickDuringStrip();
    EXPECT_EQ(pointer.DeferredSteps.load(), c.ticks);
    const Block frame = back.Bytes();
    pointer.PresentFrame();
    EXPECT_EQ(pointer.PosX.load(), c.after.first);
    EXPECT_EQ(pointer.DeferredSteps.load(), 0);
    EXPECT_EQ(Picture(Video()), Picture(WithPointer(frame, c.after.first, c.after.second)));
    EXPECT_EQ(back.Bytes(), frame);
    pointer.HidePointer();
    EXPECT_EQ(Picture(Video()), Picture(frame));
  }
}

// The step owed from a strip is made good in one interrupts-off section, and a tick that comes
// meanwhile waits for its end.
TEST_F(FramePresentation, TheOwedStepIsOneSectionAndATickHeldOffByItRunsRightAfter) {
  struct Boundary {
    bool start;
    int16_t deferred, x;
    bool operator==(const Boundary&) const = default;
  };
  PlaceAt(8, 8);
  pointer.SetTarget(40, 8);
  pointer.ShowPointer();
  std::vector<Boundary> log;
  platform.onBoundary = [&](bool start) {
    log.push_back({start, pointer.DeferredSteps.load(), pointer.PosX.load()});
  };
  TickDuringStrip();
  platform.pendingTicks = 1;
  const Block frame = back.Bytes();
  pointer.PresentFrame();
  EXPECT_EQ(log, (std::vector<Boundary>{{true, 1, 8}, {false, 0, 11}}));
  EXPECT_EQ(pointer.PosX.load(), 14);
  EXPECT_EQ(Picture(Video()), Picture(WithPointer(frame, 14, 8)));
}

TEST_F(FramePresentation, ATickHeldOffByShowPointerRunsRightAfterIt) {
  pointer.SetTarget(40, 8);
  platform.pendingTicks = 1;
  pointer.ShowPointer();
  EXPECT_EQ(pointer.PosX.load(), 11);
  EXPECT_EQ(pointer.PointerShowCount.load(), 1);
  EXPECT_EQ(Video(), WithPointer(oldFrame, 11, 8));
  platform.pendingTicks = 1;
  pointer.HidePointer();
  EXPECT_EQ(pointer.PosX.load(), 14);  // moved off screen: count -1 and back to 0
  EXPECT_EQ(Video(), oldFrame);
}

TEST_F(FramePresentation, AfterShutDownTheScreenHoldsTheLastFrameExactly) {
  // Frames with ticks between them, during strips and right after owed steps are made good.
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> xs(8, 307), ys(4, 183), ticks(0, 3);
  pointer.ShowPointer();
  Block frame;
  for (int pass = 0; pass < 200; ++pass) {
    if (pointer.PointerArrived()) {
      pointer.SetTarget(static_cast<int16_t>(xs(rng)), static_cast<int16_t>(ys(rng)));
    }
    frame = Pattern(pass + 10);
    std::copy(frame.begin(), frame.end(), back.begin());  // BackBuffer stays where it is
    for (int tick = ticks(rng); tick > 0; --tick) platform.DeliverTick();
    for (int tick = ticks(rng); tick > 0; --tick) TickDuringStrip();
    platform.pendingTicks = ticks(rng);  // held off by the section that makes good owed steps
    pointer.PresentFrame();
    platform.pendingTicks = 0;
    ASSERT_EQ(back.Bytes(), frame) << pass;
    ASSERT_EQ(Picture(Video()),
              Picture(WithPointer(frame, pointer.PosX.load(), pointer.PosY.load())))
        << pass;
  }
  pointer.HidePointer();
  EXPECT_EQ(Picture(Video()), Picture(frame));
  for (int tick = 0; tick < 10; ++tick) platform.DeliverTick();  // moving on, hidden
  EXPECT_EQ(Picture(Video()), Picture(frame));
  EXPECT_EQ(pointer.PointerShowCount.load(), 0);
}

}  // namespace
}  // namespace quillex::testing

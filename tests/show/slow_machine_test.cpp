// The show on the PCs it was made for: the slow paths that a fast machine never takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "gfx/sprite.h"
#include "pc/machine_costs.h"
#include "pc/small_pc.h"
#include "pc/virtual_clock.h"
#include "pointer/pointer.h"
#include "show/show.h"
#include "stage/stage.h"

namespace quillex::testing {
namespace {

// A PC that notes each palette upload the main program starts (the fades), with the retrace
// it falls in.
class FadeWatchingPc : public pc::SmallPc {
 public:
  using SmallPc::SmallPc;
  int64_t retraces = 0;
  std::vector<int64_t> uploadRetraces;

  void OutByte(uint16_t port, uint8_t value) override {
    if (port == port::DacWriteIndex && !interrupts.InService()) uploadRetraces.push_back(retraces);
    SmallPc::OutByte(port, value);
  }
};

struct Rig {
  explicit Rig(const pc::WorkCosts& costs) : stage(Config(costs)), show(stage.Inside()) {
    stage.Clock().onRetrace = [this] { ++stage.Pc().retraces; };
  }
  static pc::MachineConfig Config(const pc::WorkCosts& costs) {
    pc::MachineConfig config;
    config.startTime = {12, 0, 0, 0};
    config.costs = costs;
    return config;
  }
  uint16_t Ticks() const { return show.clock.Ticks.load(); }

  Stage<pc::VirtualClock, FadeWatchingPc> stage;
  Show& show;
};

// When the desktop's preparation behind the title card ended and when the card went down, as
// seen from the first tick after each.
struct TitleTiming {
  uint16_t preparationStart = 0;
  std::optional<uint16_t> preparationDone, cardDown;
};

TitleTiming TimeTheTitle(const pc::WorkCosts& costs) {
  Rig rig(costs);
  TitleTiming timing;
  bool cardUp = false;
  rig.stage.Panel().WatchTimer([&] {
    Show& show = rig.show;
    if (timing.cardDown || show.ScaledPicture == nullptr) return;
    const PaletteHook hook = show.palette.Hook();
    if (hook == PaletteHook::FlickerTitlePalette) cardUp = true;
    if (!cardUp) return;
    // The last step of the preparation scales the picture for the windows, 74 x 53.
    const bool scaledForWindows =
        SpriteWidth(show.ScaledPicture) == 74 && SpriteHeight(show.ScaledPicture) == 53;
    if (!scaledForWindows) {
      timing.preparationDone.reset();
    } else if (!timing.preparationDone) {
      timing.preparationDone = rig.Ticks();
      timing.preparationStart = show.LastTick;
    }
    if (hook == PaletteHook::FlickerWorkPalette) timing.cardDown = rig.Ticks();
  });
  rig.show.StartUp();
  return timing;
}

TEST(SlowMachine, APreparationLongerThanTheTitleHoldsTheCardUntilItIsDone) {
  const TitleTiming fast = TimeTheTitle(pc::CostsOf(pc::MachineModel::Fast));
  ASSERT_TRUE(fast.preparationDone && fast.cardDown);
  EXPECT_EQ(*fast.preparationDone - fast.preparationStart, 1) << "no time passes on a fast PC";
  EXPECT_EQ(*fast.cardDown - fast.preparationStart, 36 + 1) << "the card's 36 ticks";

  // The 486 prepares within the card's time: the card still shows its 36 ticks.
  const TitleTiming dx2 = TimeTheTitle(pc::CostsOf(pc::MachineModel::I486Dx2_66));
  ASSERT_TRUE(dx2.preparationDone && dx2.cardDown);
  EXPECT_GT(*dx2.preparationDone - dx2.preparationStart, 1);
  EXPECT_EQ(*dx2.cardDown - dx2.preparationStart, 36 + 1);

  // The 386SX-16 does not: the card stays up until the work is done, and no longer. The last
  // step's picture is seen before its time is up, so the card may go down a tick after.
  const TitleTiming sx16 = TimeTheTitle(pc::CostsOf(pc::MachineModel::I386Sx16));
  ASSERT_TRUE(sx16.preparationDone && sx16.cardDown);
  EXPECT_GT(*sx16.cardDown - sx16.preparationStart, 36 + 1) << "held past the card's time";
  EXPECT_GE(*sx16.cardDown, *sx16.preparationDone);
  EXPECT_LE(*sx16.cardDown, *sx16.preparationDone + 1) << "no wait once the preparation is done";
}

// One sub-step of the pointer's rule toward the target.
void ReferenceSubStep(int16_t& x, int16_t& y, int16_t tx, int16_t ty) {
  int16_t sx = SlopeStep(x, tx, 3, y, ty, 2);
  const int16_t sy = SlopeStep(y, ty, 2, x, tx, 3);
  if (sx == NoStep && sy == NoStep) sx = ClampedDelta(x, tx, 3);
  if (sx < sy) {
    x = static_cast<int16_t>(x + sx);
    y = static_cast<int16_t>(y + ClampedDelta(y, ty, 2));
  } else {
    y = static_cast<int16_t>(y + sy);
    x = static_cast<int16_t>(x + ClampedDelta(x, tx, 3));
  }
}

// Sub-steps from (x, y) toward the target that lead to (toX, toY), if any do within a few.
std::optional<int> SubStepsBetween(int16_t x, int16_t y, int16_t tx, int16_t ty, int16_t toX,
                                   int16_t toY) {
  for (int steps = 0; steps <= 24; ++steps) {
    if (x == toX && y == toY) return steps;
    ReferenceSubStep(x, y, tx, ty);
  }
  return std::nullopt;
}

// What the whole show on a machine did with its passes and the pointer.
struct SlowRun {
  std::vector<PassRecord> passes;
  int ticksOwingAStep = 0;           // ticks that came inside a strip's copy
  int passesEndingInDebt = 0;        // passes that ended with a step still owed
  int movesOffThePath = 0;           // pointer moves between ticks that the rule does not make
  std::vector<int64_t> fadeUploads;  // the retrace of each palette upload of the main program
};

SlowRun RunWholeShow(pc::MachineModel model) {
  Rig rig(pc::CostsOf(model));
  SlowRun run;
  struct Observer : ShowObserver {
    Rig* rig;
    SlowRun* run;
    void FramePassed(const PassRecord& pass) override {
      run->passes.push_back(pass);
      if (rig->show.pointer.DeferredSteps.load() != 0) ++run->passesEndingInDebt;
    }
  } observer;
  observer.rig = &rig;
  observer.run = &run;
  rig.show.SetObserver(&observer);

  // From one tick to the next the pointer takes the rule's sub-steps toward its target: this
  // tick's, less the one it owes, plus those owed before and paid since; fewer only if it
  // arrived. Checked while the target stays put.
  Pointer& pointer = rig.show.pointer;
  int16_t lastX = pointer.PosX, lastY = pointer.PosY;
  int16_t lastTx = pointer.TargetX, lastTy = pointer.TargetY;
  int16_t lastOwed = 0;
  rig.stage.Panel().WatchTimer([&] {
    const int16_t owed = pointer.DeferredSteps.load();
    if (owed > 0) ++run.ticksOwingAStep;
    const int16_t x = pointer.PosX, y = pointer.PosY;
    const int16_t tx = pointer.TargetX, ty = pointer.TargetY;
    if (tx == lastTx && ty == lastTy && (lastX != tx || lastY != ty)) {
      const std::optional<int> steps = SubStepsBetween(lastX, lastY, tx, ty, x, y);
      const int expected = lastOwed + 1 - owed;
      const bool arrived = x == tx && y == ty;
      if (!steps || (*steps != expected && !(arrived && *steps < expected))) {
        ++run.movesOffThePath;
      }
    }
    lastX = x, lastY = y, lastTx = tx, lastTy = ty, lastOwed = owed;
  });
  rig.show.Run();
  run.fadeUploads = rig.stage.Pc().uploadRetraces;
  return run;
}

const SlowRun& Fast() {
  static const SlowRun run = RunWholeShow(pc::MachineModel::Fast);
  return run;
}

const SlowRun& Sx16() {
  static const SlowRun run = RunWholeShow(pc::MachineModel::I386Sx16);
  return run;
}

TEST(SlowMachine, PassesSpanTicksAndTheTimelineSeesTheLaterTick) {
  const SlowRun& run = Sx16();
  ASSERT_FALSE(run.passes.empty());
  int spanning = 0;
  for (size_t i = 1; i < run.passes.size(); ++i) {
    if (run.passes[i].tick - run.passes[i - 1].tick > 1) ++spanning;
  }
  EXPECT_GT(spanning, 100);
  EXPECT_LT(run.passes.size(), Fast().passes.size());
  // The window of tick 101 opens in the first pass that starts after tick 100, whichever it is.
  for (const PassRecord& pass : run.passes) {
    if (pass.tick <= 100) continue;
    EXPECT_GE(pass.windows.size(), 2u) << "pass at tick " << pass.tick;
    break;
  }
  EXPECT_LE(run.passes.back().tick, LastPassTick);
  EXPECT_TRUE(run.passes.back().windows.empty() || run.passes.back().tick > 1380 - 60);
}

TEST(SlowMachine, OwedPointerStepsArePaidAfterThePresentationAlongTheRulesPath) {
  EXPECT_EQ(Fast().ticksOwingAStep, 0) << "a fast PC presents between ticks";
  EXPECT_EQ(Fast().movesOffThePath, 0);
  const SlowRun& run = Sx16();
  EXPECT_GT(run.ticksOwingAStep, 100);
  EXPECT_EQ(run.passesEndingInDebt, 0);
  EXPECT_EQ(run.movesOffThePath, 0);
}

TEST(SlowMachine, TheFadesStillTakeEveryStepEachAtItsOwnRetrace) {
  // 65 steps in, 64 out: the title's in and out, the desktop's in, the ending's out; and the
  // title's black.
  EXPECT_EQ(Fast().fadeUploads.size(), 1u + 65 + 64 + 65 + 64);
  const std::vector<int64_t>& slow = Sx16().fadeUploads;
  ASSERT_EQ(slow.size(), Fast().fadeUploads.size());
  int sharedRetraces = 0;
  for (size_t i = 1; i < slow.size(); ++i) {
    if (slow[i] == slow[i - 1]) ++sharedRetraces;
  }
  EXPECT_EQ(sharedRetraces, 0);
}

}  // namespace
}  // namespace quillex::testing

// The work clock: reported work takes the machine's time, and the ticks it spans arrive as
// they would on the PC.
#include <gtest/gtest.h>

#include "pc/machine_costs.h"
#include "pc_fixture.h"

namespace quillex::pc::testing {
namespace {

MachineConfig On(MachineModel model) {
  MachineConfig config;
  config.costs = CostsOf(model);
  return config;
}

constexpr PcTime Tick = 65536;

TEST(WorkClock, FreeOnTheFastMachine) {
  PcFixture rig(On(MachineModel::Fast));
  rig.ticks.InstallTimer();
  const PcTime before = rig.clock.Now();
  rig.pc.DidWork(Work::VideoBytes, 64000);
  rig.pc.DidWork(Work::DistanceTests, 1'000'000);
  EXPECT_EQ(rig.clock.Now(), before);
}

TEST(WorkClock, TakesTheTableTimeWithoutLosingRemainders) {
  PcFixture rig(On(MachineModel::I386Sx16));
  const PcTime start = rig.clock.Now();
  // 64,000 bytes to the card in one piece and in 8,000 pieces take the same whole cycles.
  rig.pc.DidWork(Work::VideoBytes, 64000);
  const PcTime once = rig.clock.Now() - start;
  for (int i = 0; i < 8000; ++i) rig.pc.DidWork(Work::VideoBytes, 8);
  EXPECT_NEAR(static_cast<double>(rig.clock.Now() - start - once), static_cast<double>(once), 1);
  const int64_t picoseconds = CostsOf(MachineModel::I386Sx16).Of(Work::VideoBytes) * 64000;
  EXPECT_EQ(once, picoseconds * PitHz / 1'000'000'000'000);
}

TEST(WorkClock, LongWorkSeesEveryTickWithInterruptsOnAndOneAtItsEndWithThemOff) {
  const int64_t perTest = CostsOf(MachineModel::I386Sx16).Of(Work::DistanceTests);
  // Work lasting ten ticks and a little more.
  const auto tests = static_cast<uint32_t>(10 * Tick * 1'000'000'000'000 / PitHz / perTest + 100);
  for (const bool interruptsOn : {true, false}) {
    SCOPED_TRACE(interruptsOn ? "interrupts on" : "interrupts off");
    PcFixture rig(On(MachineModel::I386Sx16));
    rig.ticks.InstallTimer();
    rig.RunTicks(1);
    const uint16_t before = rig.ticks.Ticks.load();
    if (!interruptsOn) rig.pc.DisableInterrupts();
    rig.pc.DidWork(Work::DistanceTests, tests);
    EXPECT_EQ(rig.ticks.Ticks.load() - before, interruptsOn ? 10 : 0);
    rig.pc.EnableInterrupts();
    EXPECT_EQ(rig.ticks.Ticks.load() - before, interruptsOn ? 10 : 1) << "requests merge";
  }
}

TEST(WorkClock, MachineNamesRoundTrip) {
  for (MachineModel model : {MachineModel::Fast, MachineModel::I486Dx2_66, MachineModel::I386Dx33,
                             MachineModel::I386Sx16}) {
    EXPECT_EQ(MachineNamed(NameOf(model)), model) << NameOf(model);
  }
  EXPECT_FALSE(MachineNamed("386"));
  EXPECT_TRUE(CostsOf(MachineModel::Fast).Free());
  // Slower machines cost more for every kind of processor work.
  for (int kind = 0; kind < WorkKinds; ++kind) {
    const auto work = static_cast<Work>(kind);
    EXPECT_GE(CostsOf(MachineModel::I386Sx16).Of(work), CostsOf(MachineModel::I386Dx33).Of(work))
        << kind;
    EXPECT_GT(CostsOf(MachineModel::I486Dx2_66).Of(work), 0) << kind;
  }
}

}  // namespace
}  // namespace quillex::pc::testing

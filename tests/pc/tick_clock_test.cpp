// The show's timer and keyboard handlers on the small PC: the PIT measurement, the BIOS duties
// the timer handler keeps, and what reaches KeyLatch.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pc_fixture.h"

namespace quillex::pc::testing {
namespace {

// Test names: upper-case hex, at least two digits.
std::string Hex(uint32_t value) {
  char text[12];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

struct RateCase {
  uint32_t reloadBefore;  // the rate the machine was left at
  int samples;
  uint16_t savedLow, savedHigh;  // SavedReload, allowing for where the latch reads fall
  uint32_t reloadAfterExit;      // 0: whatever was saved
};

class PitMeasurement : public ::testing::TestWithParam<RateCase> {};

TEST_P(PitMeasurement, SamplesSavesAndRestores) {
  const RateCase& c = GetParam();
  MachineConfig config;
  config.pitReload = c.reloadBefore;
  PcFixture rig(config);

  rig.ticks.InstallTimer();
  EXPECT_EQ(rig.ticks.SamplesTaken(), c.samples);
  EXPECT_GE(rig.ticks.SavedReload(), c.savedLow);
  EXPECT_LE(rig.ticks.SavedReload(), c.savedHigh);
  EXPECT_EQ(rig.pc.pit.Reload(), 65536u) << "the show always runs at 18.2 Hz";

  // During the show the ticks come exactly 65536 PIT cycles apart.
  std::vector<PcTime> at;
  struct Probe {
    PcFixture* rig;
    std::vector<PcTime>* at;
  } probe{&rig, &at};
  rig.ticks.SetPointerStep(
      [](void* p) {
        auto& pr = *static_cast<Probe*>(p);
        pr.at->push_back(pr.rig->clock.Now());
      },
      &probe);
  rig.RunTicks(4);
  ASSERT_EQ(at.size(), 4u);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 65536);

  rig.ticks.RestoreTimer();
  const uint32_t expected = c.reloadAfterExit != 0         ? c.reloadAfterExit
                            : rig.ticks.SavedReload() == 0 ? 65536u
                                                           : rig.ticks.SavedReload();
  EXPECT_EQ(rig.pc.pit.Reload(), expected);
  EXPECT_EQ(rig.pc.interrupts.vectors[8], rig.pc.OriginalVector(8));
  EXPECT_EQ(rig.pc.interrupts.vectors[9], rig.pc.OriginalVector(9));
}

INSTANTIATE_TEST_SUITE_P(
    Rates, PitMeasurement,
    ::testing::Values(RateCase{65536, 1, 0, 0, 65536},  // standard rate
                      RateCase{0xFF80, 1, 0, 0,
                               65536},  // FF00h or more counts as the standard rate
                      RateCase{0xFEFF, 1, 0xFEFD, 0xFEFF, 0},  // just below: kept as measured
                      RateCase{1194, 1, 1194, 1194, 1194},     // above 1193: one sample is enough
                      // At 1193 and faster: 50 samples, the largest kept. At 1193 the latch reads
                      // fall on 1192 and 1193 in turn, so only the largest sample gives 1193.
                      RateCase{1193, 50, 1193, 1193, 1193}, RateCase{1000, 50, 998, 1000, 0},
                      RateCase{200, 50, 198, 200, 0}),
    [](const auto& test) { return "Reload" + std::to_string(test.param.reloadBefore); });

TEST(TimerHandler, VectorsReplacedAndTheOldHandlerNeverCalled) {
  PcFixture rig;
  rig.ticks.InstallTimer();
  EXPECT_EQ(rig.pc.interrupts.vectors[8].entry, &TickClock::TimerEntry);
  EXPECT_EQ(rig.pc.interrupts.vectors[9].entry, &TickClock::KeyboardEntry);
  // The BIOS handler would count the time of day a second time.
  const uint32_t before = rig.pc.bios.TickCount();
  rig.RunTicks(10);
  EXPECT_EQ(rig.pc.bios.TickCount(), before + 10);
}

TEST(TimerHandler, CountsThenStepsThePointerThenRunsTheHook) {
  PcFixture rig;
  rig.ticks.InstallTimer();
  rig.palette.SetHook(PaletteHook::FlickerTitlePalette);  // uploads a flickered palette
  struct Seen {
    uint16_t ticks;
    uint8_t fireRed;  // DAC entry 204 as the pointer step finds it
  };
  struct Probe {
    PcFixture* rig;
    std::vector<Seen> seen;
  } probe{&rig, {}};
  rig.ticks.SetPointerStep(
      [](void* p) {
        auto& pr = *static_cast<Probe*>(p);
        pr.seen.push_back({pr.rig->ticks.Ticks.load(), pr.rig->pc.vga.dac[204 * 3]});
      },
      &probe);
  rig.RunTicks(2);
  ASSERT_EQ(probe.seen.size(), 2u);
  EXPECT_EQ(probe.seen[0].ticks, 1) << "Ticks counts before the step";
  EXPECT_EQ(probe.seen[0].fireRed, 0) << "the hook runs after the step";
  EXPECT_EQ(probe.seen[1].ticks, 2);
  EXPECT_GE(probe.seen[1].fireRed, 10) << "the first tick's hook uploaded";
  EXPECT_FALSE(rig.pc.interrupts.InService()) << "acknowledged";
}

struct MidnightCase {
  uint32_t countBefore;
  std::vector<uint32_t> countsAfter;  // after each tick
  uint8_t flagAfter;
};

class TimeOfDay : public ::testing::TestWithParam<MidnightCase> {};

TEST_P(TimeOfDay, CountsAndWrapsAtMidnight) {
  const MidnightCase& c = GetParam();
  PcFixture rig;
  rig.ticks.InstallTimer();
  rig.pc.bios.SetTickCount(c.countBefore);
  rig.pc.bios.bytes[bda::MidnightFlag] = 0;
  std::vector<uint32_t> counts;
  for (size_t i = 0; i < c.countsAfter.size(); ++i) {
    rig.RunTicks(1);
    counts.push_back(rig.pc.bios.TickCount());
  }
  EXPECT_EQ(counts, c.countsAfter);
  EXPECT_EQ(rig.pc.bios.MidnightFlag(), c.flagAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, TimeOfDay,
    ::testing::Values(MidnightCase{0x1800AE, {0x1800AF, 0, 1, 2}, 1},         // wraps exactly once
                      MidnightCase{0x0000FFFF, {0x00010000, 0x00010001}, 0},  // low word carries
                      MidnightCase{0x0017FFFF, {0x00180000}, 0}),
    [](const auto& test) { return "From" + Hex(test.param.countBefore); });

// Started in the last moments of the day, the show's handler still meets 1800B0h exactly once.
TEST(TimeOfDay, StartedJustBeforeMidnightWrapsOnTheNextTick) {
  for (const int hundredths : {88, 89, 95, 99}) {
    MachineConfig config;
    config.startTime = {23, 59, 59, static_cast<uint8_t>(hundredths)};
    PcFixture rig(config);
    rig.ticks.InstallTimer();
    if (rig.pc.bios.TickCount() != 0x1800AF) rig.RunTicks(1);
    ASSERT_EQ(rig.pc.bios.TickCount(), 0x1800AFu) << hundredths;
    rig.RunTicks(1);
    EXPECT_EQ(rig.pc.bios.TickCount(), 0u) << hundredths;
    EXPECT_EQ(rig.pc.bios.MidnightFlag(), 1) << hundredths;
    const DosTime now = rig.pc.DosGetTime();
    EXPECT_EQ(now.hour * 360000 + now.minute * 6000 + now.second * 100 + now.hundredths, 0)
        << hundredths;
  }
}

struct MotorCase {
  uint8_t timeout, status;
  uint8_t timeoutAfter, statusAfter;
  bool motorsOff;  // 0Ch written to 3F2h
};

class DisketteMotor : public ::testing::TestWithParam<MotorCase> {};

TEST_P(DisketteMotor, TimesOutOnTheTickThatReachesZero) {
  const MotorCase& c = GetParam();
  PcFixture rig;
  rig.ticks.InstallTimer();
  rig.pc.bios.bytes[bda::DisketteMotorTimeout] = c.timeout;
  rig.pc.bios.bytes[bda::DisketteMotorStatus] = c.status;
  rig.pc.disketteOutput = 0xAA;  // untouched unless the motors are switched off
  rig.RunTicks(1);
  EXPECT_EQ(rig.pc.bios.bytes[bda::DisketteMotorTimeout], c.timeoutAfter);
  EXPECT_EQ(rig.pc.bios.bytes[bda::DisketteMotorStatus], c.statusAfter);
  EXPECT_EQ(rig.pc.disketteOutput, c.motorsOff ? 0x0C : 0xAA);
}

INSTANTIATE_TEST_SUITE_P(Counts, DisketteMotor,
                         ::testing::Values(MotorCase{0, 0x0F, 255, 0x0F, false},
                                           MotorCase{1, 0xF3, 0, 0xF0, true},
                                           MotorCase{2, 0x01, 1, 0x01, false}),
                         [](const auto& test) {
                           return "Timeout" + std::to_string(test.param.timeout);
                         });

struct KeyCase {
  std::vector<uint8_t> bytes;
  uint8_t latch;
};

class KeyLatchAfter : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyLatchAfter, HoldsTheLastByte) {
  PcFixture rig;
  rig.ticks.InstallTimer();
  for (uint8_t byte : GetParam().bytes) {
    rig.pc.PressKeyByte(byte);
    rig.pc.interrupts.DeliverPending();
  }
  EXPECT_EQ(rig.ticks.KeyLatch.load(), GetParam().latch);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyLatchAfter,
                         ::testing::Values(KeyCase{{}, 0x00}, KeyCase{{0x01}, 0x01},  // Esc pressed
                                           KeyCase{{0x01, 0x81}, 0x81},        // and released
                                           KeyCase{{0x01, 0x01, 0x01}, 0x01},  // held: repeats
                                           KeyCase{{0x01, 0x1E}, 0x1E}),       // another key
                         [](const auto& test) {
                           std::string name = "Bytes";
                           for (const uint8_t byte : test.param.bytes) name += "_" + Hex(byte);
                           return test.param.bytes.empty() ? std::string("NoBytes") : name;
                         });

TEST(KeyboardHandler, BytesQueuedTogetherAllReachTheLatchInOrder) {
  PcFixture rig;
  rig.ticks.InstallTimer();
  rig.pc.DisableInterrupts();
  rig.pc.PressKeyByte(0x01);
  rig.pc.PressKeyByte(0x81);
  EXPECT_EQ(rig.ticks.KeyLatch.load(), 0x00) << "nothing before sti";
  rig.pc.EnableInterrupts();
  EXPECT_EQ(rig.ticks.KeyLatch.load(), 0x81);
  EXPECT_FALSE(rig.pc.keyboard.HasByte());
  EXPECT_FALSE(rig.pc.interrupts.InService()) << "each byte acknowledged";
}

}  // namespace
}  // namespace quillex::pc::testing

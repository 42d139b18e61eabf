// The small PC's devices on their own: the interrupt controller, the keyboard queue, DOS time,
// the VGA ports and the host clock's real interrupts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "pc/linux/host_clock.h"
#include "pc_fixture.h"

namespace quillex::pc::testing {
namespace {

// Handlers that record what they see; the context is the recorder.
struct Recorder {
  explicit Recorder(SmallPc* machine) : pc(machine) {}
  SmallPc* pc;
  std::vector<int> events;  // 0 timer, 1 keyboard; keyboard bytes as 0x100 + byte
  int depth = 0, maxDepth = 0;
  bool acknowledge = true;
  bool raiseInside = false;  // the first timer handler raises both IRQs and sets the flag

  void Install() {
    pc->interrupts.vectors[8] = {&Timer, this};
    pc->interrupts.vectors[9] = {&Keyboard, this};
  }
  static void Timer(void* context) {
    auto& r = *static_cast<Recorder*>(context);
    r.Enter();
    r.events.push_back(0);
    if (r.raiseInside) {
      r.raiseInside = false;
      r.pc->interrupts.Raise(0);
      r.pc->interrupts.Raise(1);
      r.pc->EnableInterrupts();  // as the palette upload does inside the tick
    }
    if (r.acknowledge) r.pc->OutByte(port::PicCommand, 0x20);
    --r.depth;
  }
  static void Keyboard(void* context) {
    auto& r = *static_cast<Recorder*>(context);
    r.Enter();
    r.events.push_back(0x100 + r.pc->InByte(port::KeyboardData));
    r.pc->OutByte(port::PicCommand, 0x20);
    --r.depth;
  }
  void Enter() { maxDepth = std::max(maxDepth, ++depth); }
};

TEST(InterruptController, NoFurtherInterruptBeforeEndOfInterrupt) {
  PcFixture rig;
  Recorder r(&rig.pc);
  r.Install();
  r.acknowledge = false;
  rig.pc.interrupts.Raise(0);
  rig.pc.interrupts.DeliverPending();
  rig.pc.interrupts.Raise(0);
  rig.pc.interrupts.Raise(1);
  rig.pc.interrupts.DeliverPending();
  EXPECT_EQ(r.events, (std::vector<int>{0})) << "held back until EOI";
  rig.pc.OutByte(port::PicCommand, 0x20);
  r.acknowledge = true;
  rig.pc.interrupts.DeliverPending();
  // The timer outranks the keyboard.
  EXPECT_EQ(r.events, (std::vector<int>{0, 0, 0x100}));
}

TEST(InterruptController, HandlerSettingTheFlagIsNotReentered) {
  PcFixture rig;
  Recorder r(&rig.pc);
  r.Install();
  r.raiseInside = true;
  rig.pc.interrupts.Raise(0);
  rig.pc.interrupts.DeliverPending();
  EXPECT_EQ(r.maxDepth, 1);
  EXPECT_EQ(r.events, (std::vector<int>{0, 0, 0x100}));
}

TEST(InterruptController, PendingRequestDeliveredAtSti) {
  PcFixture rig;
  Recorder r(&rig.pc);
  r.Install();
  rig.pc.DisableInterrupts();
  rig.pc.interrupts.Raise(0);
  rig.pc.interrupts.DeliverPending();
  rig.pc.Idle();  // time passes, but cli holds
  EXPECT_TRUE(r.events.empty());
  rig.pc.EnableInterrupts();
  EXPECT_EQ(r.events, (std::vector<int>{0}));
}

TEST(KeyboardController, QueueDeliversEachByteWithItsOwnInterrupt) {
  PcFixture rig;
  Recorder r(&rig.pc);
  r.Install();
  {
    InterruptsOff off(rig.pc);
    rig.pc.PressKeyByte(0x1E);
    rig.pc.PressKeyByte(0x9E);
    rig.pc.PressKeyByte(0x01);
  }
  EXPECT_EQ(r.events, (std::vector<int>{0x11E, 0x19E, 0x101}));
}

std::string Text(const DosTime& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%02u", unsigned{t.hour}, unsigned{t.minute},
                unsigned{t.second}, unsigned{t.hundredths});
  return text;
}

// DOS reads ticks * 5 * 65536 / 59659 hundredths, truncated: 5.4926 hundredths a tick.
struct ReadingCase {
  uint32_t ticks;
  const char* reads;
};

class DosReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(DosReading, ConvertsTicksAsDosDoes) {
  PcFixture rig;
  rig.pc.bios.SetTickCount(GetParam().ticks);
  EXPECT_EQ(Text(rig.pc.DosGetTime()), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, DosReading,
    ::testing::Values(ReadingCase{0, "00:00:00.00"}, ReadingCase{1, "00:00:00.05"},
                      ReadingCase{18, "00:00:00.98"},     // 98.87
                      ReadingCase{19, "00:00:01.04"},     // 104.36
                      ReadingCase{65536, "00:59:59.59"},  // 359959.9
                      ReadingCase{786520, "11:59:59.99"}, ReadingCase{786521, "12:00:00.05"},
                      ReadingCase{0x1800AF, "23:59:59.94"}),
    [](const auto& test) { return "Count" + std::to_string(test.param.ticks); });

// The PC starts at the first count DOS reads as the start time or later, never past the last
// count of the day.
struct StartCase {
  DosTime start;
  uint32_t ticks;
  const char* reads;
};

class StartTime : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartTime, GivesACountTheDayCanHave) {
  MachineConfig config;
  config.startTime = GetParam().start;
  PcFixture rig(config);
  EXPECT_EQ(rig.pc.bios.TickCount(), GetParam().ticks);
  EXPECT_EQ(rig.pc.bios.MidnightFlag(), 0);
  EXPECT_EQ(Text(rig.pc.DosGetTime()), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(
    AroundMidnight, StartTime,
    ::testing::Values(StartCase{{0, 0, 0, 0}, 0, "00:00:00.00"},
                      StartCase{{0, 0, 0, 1}, 1, "00:00:00.05"},
                      StartCase{{12, 0, 0, 0}, 786521, "12:00:00.05"},
                      StartCase{{12, 0, 0, 5}, 786521, "12:00:00.05"},  // reads back exactly
                      StartCase{{23, 59, 59, 87}, 0x1800AE, "23:59:59.88"},
                      StartCase{{23, 59, 59, 88}, 0x1800AE, "23:59:59.88"},
                      StartCase{{23, 59, 59, 89}, 0x1800AF, "23:59:59.94"},
                      StartCase{{23, 59, 59, 94}, 0x1800AF, "23:59:59.94"},
                      StartCase{{23, 59, 59, 95}, 0x1800AF, "23:59:59.94"},
                      StartCase{{23, 59, 59, 99}, 0x1800AF, "23:59:59.94"}),
    [](const auto& test) {
      const DosTime& start = test.param.start;
      char name[32];
      std::snprintf(name, sizeof name, "From%02d%02d%02d%02d", start.hour, start.minute,
                    start.second, start.hundredths);
      return std::string(name);
    });

// DOS takes the midnight flag when it reads the clock and counts the day.
TEST(DosTime, TakesTheMidnightFlagAndCountsTheDay) {
  PcFixture rig;
  rig.pc.bios.SetTickCount(3);
  rig.pc.bios.bytes[bda::MidnightFlag] = 1;
  EXPECT_EQ(Text(rig.pc.DosGetTime()), "00:00:00.16");
  EXPECT_EQ(rig.pc.bios.MidnightFlag(), 0);
  EXPECT_EQ(rig.pc.DosDaysPassed(), 1);
  rig.pc.DosGetTime();
  EXPECT_EQ(rig.pc.DosDaysPassed(), 1);
}

TEST(Vga, DacAdvancesAfterEveryThirdByteAndWraps) {
  PcFixture rig;
  rig.pc.OutByte(port::DacWriteIndex, 255);
  for (int v : {1, 2, 3, 4, 5, 0x7F}) rig.pc.OutByte(port::DacData, static_cast<uint8_t>(v));
  EXPECT_EQ(rig.pc.vga.dac[765], 1);
  EXPECT_EQ(rig.pc.vga.dac[767], 3);
  EXPECT_EQ(rig.pc.vga.dac[0], 4) << "entry 255 is followed by entry 0";
  EXPECT_EQ(rig.pc.vga.dac[2], 0x3F) << "components are 6 bits";
}

TEST(Vga, CrtcWordWriteReplacesTheRegisterAndIsReported) {
  PcFixture rig;
  rig.pc.BiosSetMode(0x13);
  std::vector<std::pair<int, int>> writes;
  rig.pc.vga.onCrtcWrite = [&](uint8_t index, uint8_t value) { writes.emplace_back(index, value); };
  rig.pc.OutWord(port::CrtcIndex, 0x0509);
  EXPECT_EQ(rig.pc.vga.MaxScanLine(), 5) << "bits 5..7 of 41h are gone too";
  EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{9, 5}}));
  rig.pc.BiosSetMode(0x03);
  EXPECT_TRUE(rig.pc.vga.TextMode());
  EXPECT_NE(rig.pc.vga.MaxScanLine(), 5) << "the mode set resets the CRT controller";
}

TEST(Vga, RetraceBitComesSeventyTimesASecond) {
  PcFixture rig;
  int starts = 0;
  rig.clock.onRetrace = [&] { ++starts; };
  int risingEdges = 0;
  bool before = (rig.pc.InByte(port::InputStatus1) & 0x08) != 0;
  for (;;) {
    rig.pc.Idle();
    if (rig.clock.Now() > 10 * PitHz) break;
    const bool now = (rig.pc.InByte(port::InputStatus1) & 0x08) != 0;
    if (now && !before) ++risingEdges;
    before = now;
  }
  // 70.09 Hz: 700 or 701 in ten seconds, depending on the phase.
  EXPECT_GE(risingEdges, 700);
  EXPECT_LE(risingEdges, 701);
  EXPECT_GE(starts, risingEdges);
  EXPECT_LE(starts, risingEdges + 1);
}

TEST(HostClock, DeliversTimerInterruptsOnTheShowThread) {
  MachineConfig config;
  config.pitReload = 1193;  // 1 kHz, so the test takes milliseconds
  HostClock clock;
  SmallPc pc(config, clock);
  Recorder r(&pc);
  r.Install();
  clock.Start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (r.events.size() < 5 && std::chrono::steady_clock::now() < deadline) pc.Idle();
  clock.Stop();
  ASSERT_GE(r.events.size(), 5u);
  EXPECT_EQ(r.maxDepth, 1);
  EXPECT_GE(clock.Now(), 5 * 1193) << "no tick before it is due";
  const size_t stopped = r.events.size();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  pc.interrupts.DeliverPending();
  EXPECT_LE(r.events.size(), stopped + 1) << "at most one request left over after Stop";
}

// The signal may fall between any two instructions of the show, so DOS must set a vector in one
// piece: a tick must never meet the new handler with the old one's context.
TEST(HostClock, TicksNeverMeetAHalfSetVector) {
  MachineConfig config;
  config.pitReload = 119;  // 10 kHz
  HostClock clock;
  SmallPc pc(config, clock);
  struct Handler {
    SmallPc* pc;
    std::atomic<int> calls{0}, strangers{0};  // counted in the signal handler
  };
  static Handler* first = nullptr;
  static Handler* second = nullptr;
  Handler a{&pc}, b{&pc};
  first = &a;
  second = &b;
  const auto entryA = [](void* context) {
    ++(context == first ? first->calls : first->strangers);
    first->pc->OutByte(port::PicCommand, 0x20);
  };
  const auto entryB = [](void* context) {
    ++(context == second ? second->calls : second->strangers);
    second->pc->OutByte(port::PicCommand, 0x20);
  };
  Platform& dos = pc;
  clock.Start();
  // Until enough ticks have met the vector mid-change: on a busy machine that takes longer.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (a.calls + b.calls <= 100 && std::chrono::steady_clock::now() < deadline) {
    for (int i = 0; i < 1000; ++i) {
      dos.DosSetVector(8, {entryA, &a});
      dos.DosSetVector(8, {entryB, &b});
    }
  }
  clock.Stop();
  EXPECT_GT(a.calls + b.calls, 100);
  EXPECT_EQ(a.strangers + b.strangers, 0);
}

}  // namespace
}  // namespace quillex::pc::testing

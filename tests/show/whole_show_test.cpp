// The whole show in-process on the virtual clock: the state it leaves, the palette it keeps, the
// screen after the pointer is hidden, and the regression table of frames.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "carried/carried.h"
#include "show_fixture.h"

namespace quillex::testing {
namespace {

// What one run of the show at noon leaves behind for the tests below.
struct NoonRun {
  int code = -1;
  int frames = 0;
  int framesWithOtherColours = 0;  // DAC not the carried palette during the desktop
  bool screenIsBackBufferAtCollapse = false;
  int16_t showCountAtCollapse = 99;
  std::map<uint16_t, uint64_t> digests;  // the last frame of each tick, as --frames keeps it
  bool textMode = false;
  pc::ExitState exit;
  std::string console;
};

class Recorder : public ShowObserver {
 public:
  Recorder(const pc::FrontPanel& panel, NoonRun& run) : panel_(panel), run_(run) {}
  void FramePassed(const PassRecord& pass) override {
    ++run_.frames;
    if (std::memcmp(panel_.Dac(), carried::WorkPalette, 768) != 0) ++run_.framesWithOtherColours;
    run_.digests[pass.tick] = FrameDigest(panel_);
  }

 private:
  const pc::FrontPanel& panel_;
  NoonRun& run_;
};

const NoonRun& Noon() {
  static const NoonRun run = [] {
    NoonRun r;
    pc::MachineConfig config;
    config.startTime = {12, 0, 0, 0};
    ShowFixture rig(config);
    Show& show = *rig.show;
    pc::FrontPanel& panel = rig.pc.Panel();
    Recorder recorder(panel, r);
    show.SetObserver(&recorder);
    bool collapsing = false;
    panel.WatchCrtc([&](uint8_t, uint8_t) {
      if (collapsing) return;
      // The first write of the collapse comes right after HidePointer.
      collapsing = true;
      r.screenIsBackBufferAtCollapse =
          std::memcmp(panel.VideoMemory(), show.screens.BackBuffer, 64000) == 0;
      r.showCountAtCollapse = show.pointer.PointerShowCount.load();
    });
    r.code = show.Run();
    r.textMode = panel.TextMode();
    r.exit = panel.AtExit();
    r.console = panel.Console();
    return r;
  }();
  return run;
}

TEST(WholeShowInProcess, EndsInTextModeWithTheMachineRestored) {
  const NoonRun& run = Noon();
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.exit.code, 0);
  EXPECT_EQ(run.frames, 1377);
  EXPECT_TRUE(run.textMode);
  EXPECT_TRUE(run.exit.vectorsRestored);
  EXPECT_EQ(run.exit.pitReload, 0) << "65536";
  EXPECT_TRUE(run.console.empty()) << run.console;
}

// Started at the last count of the day, the PC's clock passes midnight during the show: DOS
// reads the new day's time afterwards, never a 24th hour.
TEST(WholeShowInProcess, LeavesDosTheTimeOfDayAfterMidnight) {
  pc::MachineConfig config;
  config.startTime = {23, 59, 59, 99};  // count 1800AFh
  ShowFixture rig(config);
  int timerInterrupts = 0;
  rig.pc.Panel().WatchTimer([&] { ++timerInterrupts; });
  EXPECT_EQ(rig.show->Run(), 0);
  const DosTime time = rig.pc.Panel().AtExit().dosTime;
  // 1800AFh + 1506 ticks wraps to 1505; DOS reads 1505 * 327680 / 59659 = 8266.36 hundredths.
  EXPECT_EQ(timerInterrupts, 1506);
  EXPECT_EQ(time.hour, 0);
  EXPECT_EQ(time.minute, 1);
  EXPECT_EQ(time.second, 22);
  EXPECT_EQ(time.hundredths, 66);
}

TEST(WholeShowInProcess, PaletteStaysTheCarriedOneOnTheDesktop) {
  EXPECT_EQ(Noon().framesWithOtherColours, 0);
}

TEST(WholeShowInProcess, NothingOfThePointerStaysOnTheScreen) {
  EXPECT_TRUE(Noon().screenIsBackBufferAtCollapse);
  EXPECT_LE(Noon().showCountAtCollapse, 0);
}

// Digests (64-bit FNV-1a over the 64,000 video bytes, then the 768 DAC bytes) of the frames of
// the show started at 12:00:00.00. A digest here is accepted only after a person has looked at
// the frame: render them with `quillex --headless --time 12:00:00.00 --frames DIR` and open
// DIR/tick-NNNNN.png. QUILLEX_PRINT_DIGESTS=1 prints the table as it now comes out.
struct Digest {
  uint16_t tick;
  uint64_t digest;
};

constexpr Digest NoonDigests[] = {
    {75, 0xd69e5715340c1fc1ull},   {150, 0xef9cd063a15fcdcbull}, {300, 0xf9ac9c51590e6d24ull},
    {600, 0x597e76bdaac9ab23ull},  {900, 0x67e3269c81fbd8a0ull}, {1200, 0x79d1243bdeb8954dull},
    {1450, 0x7cda4768a648d5d1ull},
};

TEST(WholeShowInProcess, FramesMatchTheRegressionTable) {
  const NoonRun& run = Noon();
  if (std::getenv("QUILLEX_PRINT_DIGESTS") != nullptr) {
    for (const Digest& d : NoonDigests) {
      const auto found = run.digests.find(d.tick);
      std::printf("    {%u, 0x%016" PRIx64 "ull},\n", d.tick,
                  found == run.digests.end() ? 0 : found->second);
    }
  }
  for (const Digest& d : NoonDigests) {
    const auto found = run.digests.find(d.tick);
    ASSERT_NE(found, run.digests.end()) << "no frame at tick " << d.tick;
    EXPECT_EQ(found->second, d.digest) << "frame of tick " << d.tick << " changed";
  }
}

}  // namespace
}  // namespace quillex::testing

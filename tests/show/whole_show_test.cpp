// The whole show in-process on the virtual clock: the state it leaves, the palette it keeps, the
// screen after the pointer is hidden, and the regression table of frames.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "carried/carried.h"
#include "show_rig.h"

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
  bool textMode = false, vectorsRestored = false;
  uint32_t pitReload = 0;
  std::string console;
};

class Recorder : public ShowObserver {
 public:
  Recorder(const pc::SmallPc& pc, NoonRun& run) : pc_(pc), run_(run) {}
  void FramePassed(const Show&, uint16_t tick) override {
    ++run_.frames;
    if (std::memcmp(pc_.vga.dac.data(), carried::WorkPalette, 768) != 0) {
      ++run_.framesWithOtherColours;
    }
    run_.digests[tick] = FrameDigest(pc_);
  }

 private:
  const pc::SmallPc& pc_;
  NoonRun& run_;
};

const NoonRun& Noon() {
  static const NoonRun run = [] {
    NoonRun r;
    pc::MachineConfig config;
    config.startTime = {12, 0, 0, 0};
    ShowRig rig(config);
    Show& show = *rig.show;
    Recorder recorder(rig.pc, r);
    show.SetObserver(&recorder);
    bool collapsing = false;
    rig.pc.vga.onCrtcWrite = [&](uint8_t, uint8_t) {
      if (collapsing) return;
      // The first write of the collapse comes right after HidePointer.
      collapsing = true;
      r.screenIsBackBufferAtCollapse =
          std::memcmp(rig.pc.vga.memory.data(), show.screens.BackBuffer, 64000) == 0;
      r.showCountAtCollapse = show.pointer.PointerShowCount.load();
    };
    r.code = show.Run();
    r.textMode = rig.pc.vga.TextMode();
    r.vectorsRestored = rig.pc.interrupts.vectors[8] == rig.pc.OriginalVector(8) &&
                        rig.pc.interrupts.vectors[9] == rig.pc.OriginalVector(9);
    r.pitReload = rig.pc.pit.Reload();
    r.console = rig.pc.console;
    return r;
  }();
  return run;
}

TEST(WholeShowInProcess, EndsInTextModeWithTheMachineRestored) {
  const NoonRun& run = Noon();
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(run.frames, 1377);
  EXPECT_TRUE(run.textMode);
  EXPECT_TRUE(run.vectorsRestored);
  EXPECT_EQ(run.pitReload, 65536u);
  EXPECT_TRUE(run.console.empty()) << run.console;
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
    {75, 0x88ba434fe06f1b8eull},   {150, 0xa150ba92f4a000bbull}, {300, 0x7bfedae83b73d27full},
    {600, 0x934665709bb477d0ull},  {900, 0xccf18f6c2b329552ull}, {1200, 0xb96c1cdeb247827dull},
    {1450, 0x6cc5e045aea52af1ull},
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

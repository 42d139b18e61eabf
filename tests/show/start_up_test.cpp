// The show's spine, step by step: the machine checks, the mouse, the buffers, the opening
// sequence with its title card, the quit test and the collapse.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "carried/carried.h"
#include "gfx/scaling.h"
#include "gfx/sprite.h"
#include "imaging/colour_tables.h"
#include "show_fixture.h"

namespace quillex::testing {
namespace {

// The console is compared whole, so each message carries its own CRLF ending and nothing else may
// be printed before or after it.
constexpr char Need386[] = "At least an 80386 CPU is required\r\n";
constexpr char NeedVga[] = "At least a VGA adapter is required\r\n";

// One machine that fails the start-up check and the one message the show must print for it.
struct CheckCase {
  pc::Processor processor;
  pc::Display display;
  const char* message;
};

class FailedCheck : public ::testing::TestWithParam<CheckCase> {};

// A failed check must return 0 and leave everything as it was: the vectors, the timer rate, text
// mode 03h, the DAC, video memory and the mouse driver.
TEST_P(FailedCheck, PrintsItsMessageAndChangesNothing) {
  pc::MachineConfig config;
  config.processor = GetParam().processor;
  config.display = GetParam().display;
  config.pitReload = 1000;  // a rate the show would measure and replace
  ShowFixture rig(config);
  // Copies are taken before Run, so any write the show makes to the DAC or to video memory shows
  // up as a difference.
  const auto dac = rig.pc.vga.dac;
  const auto video = rig.pc.vga.memory;

  EXPECT_EQ(rig.show->Run(), 0);
  EXPECT_EQ(rig.pc.console, GetParam().message);
  EXPECT_EQ(rig.pc.exitCode, 0);
  EXPECT_EQ(rig.pc.vectorSets, 0);
  // Vectors 8 and 9 are the PC's timer and keyboard interrupts; neither may have been replaced, so
  // vectorSets must also stay at zero.
  EXPECT_EQ(rig.pc.interrupts.vectors[8], rig.pc.OriginalVector(8));
  EXPECT_EQ(rig.pc.interrupts.vectors[9], rig.pc.OriginalVector(9));
  EXPECT_EQ(rig.pc.pit.Reload(), 1000u);
  EXPECT_EQ(rig.pc.vga.mode, 0x03);
  EXPECT_EQ(rig.pc.vga.dac, dac);
  EXPECT_EQ(rig.pc.vga.memory, video);
  EXPECT_EQ(rig.pc.mouseResets, 0);
}

// Builds the suite's test name; for example, I80286 with Ega gives "Cpu286Ega". Any processor
// other than the 8086 and the 80286 is named Cpu386.
std::string CheckName(const CheckCase& c) {
  const std::string processor = c.processor == pc::Processor::I8086    ? "Cpu8086"
                                : c.processor == pc::Processor::I80286 ? "Cpu286"
                                                                       : "Cpu386";
  return processor + (c.display == pc::Display::Ega ? "Ega" : "Vga");
}

INSTANTIATE_TEST_SUITE_P(
    Machines, FailedCheck,
    ::testing::Values(CheckCase{pc::Processor::I8086, pc::Display::Vga, Need386},
                      CheckCase{pc::Processor::I80286, pc::Display::Vga, Need386},
                      CheckCase{pc::Processor::I80386, pc::Display::Ega, NeedVga},
                      // The processor is checked first: one message only.
                      CheckCase{pc::Processor::I80286, pc::Display::Ega, Need386}),
    [](const auto& test) { return CheckName(test.param); });

// driver sets whether the machine has a mouse vector at all, and resetAnswer, when set, is the
// value the reset call returns. resets is the number of reset calls expected, and mousePresent is
// the flag the show must end up with: 0x00 or 0xFF.
struct MouseCase {
  bool driver;
  std::optional<uint16_t> resetAnswer;
  int resets;
  uint8_t mousePresent;
};

class MouseDetection : public ::testing::TestWithParam<MouseCase> {};

// SetUpVideo alone must detect the mouse and also switch to mode 13h and load the carried 768-byte
// palette, which is 256 entries of three bytes.
TEST_P(MouseDetection, ResetsOnlyADriverThatIsThere) {
  pc::MachineConfig config;
  config.mouseDriver = GetParam().driver;
  ShowFixture rig(config);
  rig.pc.resetAnswer = GetParam().resetAnswer;
  rig.show->SetUpVideo();
  EXPECT_EQ(rig.pc.mouseResets, GetParam().resets);
  EXPECT_EQ(rig.show->MousePresent, GetParam().mousePresent);
  EXPECT_EQ(rig.pc.vga.mode, 0x13);
  EXPECT_EQ(0, std::memcmp(rig.pc.vga.dac.data(), carried::WorkPalette, 768));
}

INSTANTIATE_TEST_SUITE_P(Drivers, MouseDetection,
                         ::testing::Values(MouseCase{false, std::nullopt, 0, 0x00},
                                           MouseCase{true, std::nullopt, 1, 0xFF},
                                           // a vector that is there but no driver behind it
                                           MouseCase{true, uint16_t{0x0000}, 1, 0x00}),
                         [](const auto& test) {
                           // A case without a vector is NoVector; with a vector, a forced reset
                           // answer makes it VectorWithoutDriver, and no forced answer makes it
                           // Driver.
                           if (!test.param.driver) return std::string("NoVector");
                           return std::string(test.param.resetAnswer ? "VectorWithoutDriver"
                                                                     : "Driver");
                         });

// keyLatch is the last scan code; 0x81 is the release of Esc (0x01). In buttons, bit 0 is the left
// button and bit 1 the right, as the cases use 1, 2 and 3.
struct QuitCase {
  uint8_t keyLatch;
  uint8_t mousePresent;
  uint16_t buttons;
  bool quit;
};

class QuitTest : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitTest, EscPressedOrRightButtonHeld) {
  const QuitCase& c = GetParam();
  pc::MachineConfig config;
  // The fixture gets a driver only when the case has a mouse, so that the no-mouse cases can prove
  // the buttons are never read.
  config.mouseDriver = c.mousePresent != 0;
  ShowFixture rig(config);
  // The inputs are stored straight into the latch, the flag and the button state, so QuitRequested
  // is tested without any interrupt running.
  rig.show->clock.KeyLatch.store(c.keyLatch);
  rig.show->MousePresent = c.mousePresent;
  rig.pc.mouseButtons.store(c.buttons);
  EXPECT_EQ(rig.show->QuitRequested(), c.quit);
  // With MousePresent at zero, QuitRequested must decide from the key alone; the {0x00, 0x00, 2}
  // case stores a held right button that must be ignored.
  if (c.mousePresent == 0) {
    EXPECT_EQ(rig.pc.buttonReads, 0) << "no driver: never asked";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, QuitTest,
    ::testing::Values(QuitCase{0x01, 0x00, 0, true},   // Esc held
                      QuitCase{0x81, 0x00, 0, false},  // Esc released
                      QuitCase{0x1E, 0x00, 0, false},  // another key after Esc
                      QuitCase{0x00, 0x00, 2, false},  // right button, but no driver
                      QuitCase{0x00, 0xFF, 2, true},   // right button
                      QuitCase{0x00, 0xFF, 1, false},  // left button
                      QuitCase{0x81, 0xFF, 3, true},   // both buttons
                      QuitCase{0x01, 0xFF, 0, true}),  // Esc with a mouse
    [](const auto& test) {
      // For example, {0x81, 0xFF, 3} is named "Key81_MouseButtons3"; 40 bytes hold the longest
      // name with room to spare.
      char name[40];
      std::snprintf(name, sizeof name, "Key%02X_%sButtons%d", test.param.keyLatch,
                    test.param.mousePresent != 0 ? "Mouse" : "NoMouse", test.param.buttons);
      return std::string(name);
    });

// TakeBuffers alone must lay out the five blocks, point DrawTarget at Scratch and fill the 64000
// picture bytes of FireBuffer with 204.
TEST(TakeBuffers, FireBufferReadyDrawTargetScratchBlocksOnParagraphs) {
  ShowFixture rig;
  Show& show = *rig.show;
  show.TakeBuffers();
  const Screens& s = show.screens;
  EXPECT_EQ(s.DrawTarget.load(), s.Scratch);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(s.FireBuffer[i], 204) << "at " << i;
  // Byte 64000 is the first byte of the margin between the 64000-byte picture and the end of the
  // 65536-byte block; the fill must stop before it.
  EXPECT_EQ(s.FireBuffer[64000], 0) << "the margin is not part of the picture";

  // Taken in order, each where the one before ends, each on a paragraph boundary.
  const uint8_t* blocks[] = {s.Background, s.Scratch, s.FireBuffer, s.BackBuffer,
                             show.ScaledPicture};
  // Each block must be 16-byte aligned and start exactly 65536 bytes after the one before, so
  // Background to ScaledPicture spans 4 × 65536 bytes.
  for (size_t i = 0; i < std::size(blocks); ++i) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[i]) % 16, 0u) << "block " << i;
    if (i > 0) {
      EXPECT_EQ(blocks[i] - blocks[i - 1], 65536) << "block " << i;
    }
  }
  // Arena counts paragraphs. 4 × 4096 paragraphs are the four 65536-byte blocks, and 2314
  // paragraphs are 37024 bytes: the offset from ScaledPicture at which StartUp later puts
  // ColourCube.
  EXPECT_EQ(show.Arena, 4u * 4096 + 2314);
}

// Runs StartUp on a fresh show, noting the palette hook every tick finds.
class Opening : public ::testing::Test {
 protected:
  // The pointer's tick step is replaced by a wrapper that records the palette hook each tick sees
  // and then calls the real Pointer::StepEntry, so the show runs unchanged.
  void SetUp() override {
    rig_.show->clock.SetPointerStep(
        [](void* self) {
          auto& t = *static_cast<Opening*>(self);
          // Only on the very first tick, and only if a test asked for it, the tick count is
          // overwritten, so later ticks count on from the new value.
          if (t.hooks_.empty() && t.firstTickJumpsTo_) {
            t.rig_.show->clock.Ticks = *t.firstTickJumpsTo_;
          }
          t.hooks_.push_back(t.rig_.show->palette.Hook());
          // The guard stops a run whose title card never ends after 5000 ticks, instead of letting
          // the test hang.
          if (t.hooks_.size() > 5000) {
            std::fprintf(stderr, "the title card never ended\n");
            std::abort();
          }
          Pointer::StepEntry(&t.rig_.show->pointer);
        },
        this);
  }

  // The hooks the ticks ran, as runs of the same hook.
  std::vector<std::pair<PaletteHook, int>> HookRuns() const {
    std::vector<std::pair<PaletteHook, int>> runs;
    for (PaletteHook hook : hooks_) {
      if (runs.empty() || runs.back().first != hook) runs.emplace_back(hook, 0);
      ++runs.back().second;
    }
    return runs;
  }

  ShowFixture rig_;
  // One entry per tick, in the order the ticks ran, holding the hook current at that tick.
  std::vector<PaletteHook> hooks_;
  // Unset in most tests; when set, it is the value Ticks is forced to on the first tick.
  std::optional<uint16_t> firstTickJumpsTo_;
};

// After StartUp, the desktop must be in Background, BackBuffer and video memory alike, and the DAC
// must have been faded in to the carried palette exactly.
TEST_F(Opening, EndsWithTheDesktopOnScreenAndTheCarriedPalette) {
  Show& show = *rig_.show;
  ASSERT_TRUE(show.StartUp());
  const Screens& s = show.screens;
  EXPECT_EQ(0, std::memcmp(s.Background, s.BackBuffer, 64000));
  EXPECT_EQ(0, std::memcmp(s.Background, rig_.pc.vga.memory.data(), 64000));
  EXPECT_EQ(0, std::memcmp(show.palette.WorkPalette, carried::WorkPalette, 768));
  EXPECT_EQ(0, std::memcmp(rig_.pc.vga.dac.data(), carried::WorkPalette, 768))
      << "the fade-in ends on the palette itself";
  EXPECT_EQ(show.palette.Hook(), PaletteHook::Null);
  EXPECT_EQ(s.DrawTarget.load(), s.Scratch);
  // 331936 / 16 = 20746 paragraphs, which is 18698 after TakeBuffers plus 2048. Those 2048
  // paragraphs are 32768 bytes, the size of the colour cube.
  EXPECT_EQ(show.Arena * 16, 331936u) << "ColourCube taken last";
  EXPECT_EQ(show.tables.ColourCube, show.ScaledPicture + 37024);
}

TEST_F(Opening, TitleHeldAtLeast36TicksBetweenTwoFades) {
  ASSERT_TRUE(rig_.show->StartUp());
  // The hooks the ticks ran, as runs: the title's fade-in flickers WorkPalette, the held title
  // flickers TitlePalette, the fade-out WorkPalette again, the desktop nothing.
  const std::vector<std::pair<PaletteHook, int>> runs = HookRuns();
  // There must be exactly four runs; a fifth would mean a hook switched back and forth, for
  // example a flicker at the wrong moment.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].first, PaletteHook::FlickerWorkPalette);
  EXPECT_EQ(runs[1].first, PaletteHook::FlickerTitlePalette);
  EXPECT_EQ(runs[2].first, PaletteHook::FlickerWorkPalette);
  EXPECT_EQ(runs[3].first, PaletteHook::Null);
  EXPECT_GE(runs[1].second, 36);
  // A fade is 64 or 65 retraces at 70 Hz: about 16 ticks.
  for (int i : {0, 2, 3}) {
    EXPECT_GE(runs[static_cast<size_t>(i)].second, 15) << "run " << i;
    EXPECT_LE(runs[static_cast<size_t>(i)].second, 18) << "run " << i;
  }
}

// The title's minimum is a 16-bit difference: held from a tick count near the top, it still
// ends 36 ticks later, after the count has wrapped to 0.
TEST_F(Opening, TitleMinimumAcrossTheTickCountsWrap) {
  // For example, if the title is held from 65530, then (uint16_t)(65530 + 36) = 30, and 30 − 65530
  // taken as 16 bits is 36 again, so the hold still ends on time.
  firstTickJumpsTo_ = 65500;
  ASSERT_TRUE(rig_.show->StartUp());
  const std::vector<std::pair<PaletteHook, int>> runs = HookRuns();
  ASSERT_EQ(runs.size(), 4u);
  ASSERT_EQ(runs[1].first, PaletteHook::FlickerTitlePalette);
  EXPECT_GE(runs[1].second, 36);
  // An upper bound of 37 proves the wrap neither ended the hold early nor stretched it to a full
  // 65536-tick cycle.
  EXPECT_LE(runs[1].second, 37);
  // LastTick stays above the forced start value while Ticks ends below 100, so the title's hold
  // really did straddle the wrap.
  EXPECT_GT(rig_.show->LastTick, 65500);
  EXPECT_LT(rig_.show->clock.Ticks.load(), 100);
}

// The hook changes together with the palette copies it reads and writes: each change lies
// inside one interrupts-off section, where no tick can see half of it. Between sections only the
// single stores that switch the fade's flicker on and off are allowed.
TEST_F(Opening, HookAndPaletteCopiesChangeInsideOneSection) {
  // One record per interrupts-off boundary: whether the section starts there, the hook at that
  // moment, and whether WorkPalette equals TitlePalette and TitlePalette equals the carried
  // palette.
  struct Boundary {
    bool start;
    PaletteHook hook;
    bool workIsTitle, titleIsCarried;
  };
  std::vector<Boundary> log;
  Show& show = *rig_.show;
  // The fixture calls this at each section entry (start is true) and at each exit, so comparing a
  // start with the next record shows what changed inside the section.
  rig_.pc.onBoundary = [&](bool start) {
    const PaletteControl& p = show.palette;
    log.push_back({start, p.Hook(), std::memcmp(p.WorkPalette, p.TitlePalette, 768) == 0,
                   std::memcmp(p.TitlePalette, carried::WorkPalette, 768) == 0});
  };
  ASSERT_TRUE(show.StartUp());
  // The callback holds references to locals of this test, so it is removed before anything else
  // can call it.
  rig_.pc.onBoundary = nullptr;

  bool toTitle = false, toWork = false;
  for (size_t i = 0; i + 1 < log.size(); ++i) {
    const Boundary& a = log[i];
    const Boundary& b = log[i + 1];
    // Each start must be followed by its own end. Across that pair, the switch to the title hook
    // must arrive together with the copy into WorkPalette, and the switch back together with the
    // copy into TitlePalette.
    if (a.start) {
      ASSERT_FALSE(b.start) << "sections do not nest at " << i;
      toTitle = toTitle || (a.hook == PaletteHook::FlickerWorkPalette &&
                            b.hook == PaletteHook::FlickerTitlePalette && b.workIsTitle);
      toWork = toWork || (a.hook == PaletteHook::FlickerTitlePalette &&
                          b.hook == PaletteHook::FlickerWorkPalette && b.titleIsCarried);
    } else if (a.hook != b.hook) {
      const bool fadeFlicker =
          (a.hook == PaletteHook::Null) != (b.hook == PaletteHook::Null) &&
          (a.hook == PaletteHook::FlickerWorkPalette || b.hook == PaletteHook::FlickerWorkPalette);
      EXPECT_TRUE(fadeFlicker) << "the hook changed with interrupts on, between boundaries " << i
                               << " and " << i + 1;
    }
  }
  EXPECT_TRUE(toTitle) << "title hook and WorkPalette := TitlePalette in one section";
  EXPECT_TRUE(toWork) << "work hook and TitlePalette := WorkPalette in one section";
}

// The tables are built again, independently, from the carried palette into a 32768-byte cube, and
// every table StartUp left must match byte for byte.
TEST_F(Opening, ColourTablesComeFromTheCarriedPalette) {
  Show& show = *rig_.show;
  ASSERT_TRUE(show.StartUp());
  ColourTables expected;
  std::vector<uint8_t> cube(32768);
  BuildColourTables(expected, carried::WorkPalette, cube.data());
  const ColourTables& t = show.tables;
  EXPECT_EQ(0, std::memcmp(t.GreyLevel, expected.GreyLevel, sizeof t.GreyLevel));
  EXPECT_EQ(0, std::memcmp(t.RedOf, expected.RedOf, sizeof t.RedOf));
  EXPECT_EQ(0, std::memcmp(t.GreenOf, expected.GreenOf, sizeof t.GreenOf));
  EXPECT_EQ(0, std::memcmp(t.BlueOf, expected.BlueOf, sizeof t.BlueOf));
  EXPECT_EQ(0, std::memcmp(t.GreyToIndex, expected.GreyToIndex, sizeof t.GreyToIndex));
  EXPECT_EQ(0, std::memcmp(t.IndexToGrey, expected.IndexToGrey, sizeof t.IndexToGrey));
  EXPECT_EQ(0, std::memcmp(t.EdgeRamp, expected.EdgeRamp, sizeof t.EdgeRamp));
  EXPECT_EQ(0, std::memcmp(t.ColourCube, cube.data(), cube.size()));
}

// The title card, drawn with a known seed, up to the end of its fade-in.
class TitleCard : public ::testing::Test {
 protected:
  static constexpr uint32_t Seed = 0x0C22112Au;

  // The calls follow StartUp's own order up to the title card. The seed is set just before the
  // draw, so the noise the card draws can be replayed from the same seed.
  void SetUp() override {
    Show& show = *rig_.show;
    ASSERT_TRUE(show.CheckMachine());
    show.clock.InstallTimer();
    show.SetUpVideo();
    show.random.Seed(Seed);
    show.TakeBuffers();
    show.ClearDistortionTables();
    show.DrawTitleCard();
  }

  // All four bounds are inclusive; for example, the field rectangle 83..237 by 22..128 is 155 ×
  // 107 pixels.
  static bool InRect(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
  }

  ShowFixture rig_;
};

TEST_F(TitleCard, StaticStartsAtItsDrawnValueAndStaysInTheFireColours) {
  RandomSource replay;
  replay.Seed(Seed);
  const uint8_t* video = rig_.pc.vga.memory.data();
  // The first value drawn from the seed becomes the field's top-left pixel at (83, 22), offset
  // from 204, the first fire colour.
  EXPECT_EQ(video[83 + 320 * 22], 204 + replay.Random(20));

  // The field again, alone, from the same seed: it shows wherever the pictures leave it.
  Show& show = *rig_.show;
  show.random.Seed(Seed);
  // Scratch is zeroed first, so any byte FillNoise writes outside its rectangle shows up as
  // non-zero.
  std::memset(show.screens.Scratch, 0, 65536);
  show.FillNoise();
  const uint8_t* field = show.screens.Scratch;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int at = x + 320 * y;
      // Outside the field, nothing may be written; inside it, every value must lie in the fire
      // colours 204..223.
      if (!InRect(x, y, 83, 22, 237, 128)) {
        ASSERT_EQ(field[at], 0) << "FillNoise wrote outside its field at " << x << "," << y;
        continue;
      }
      ASSERT_GE(field[at], 204) << x << "," << y;
      ASSERT_LE(field[at], 223) << x << "," << y;
      // The large picture covers columns 85..235 (its repeated column included), rows 24..128.
      if (!InRect(x, y, 85, 24, 235, 128)) {
        // Where neither picture covers the field, the screen must show the noise exactly. The
        // small picture's rows start at 140, below the field, so only the large picture needs to
        // be left out.
        ASSERT_EQ(video[at], field[at]) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(show.screens.DrawTarget.load(), show.screens.Scratch) << "DrawTarget put back";
}

// Drawn through the zero tables, each picture's opaque pixels sit exactly at its top-left plus
// their place in the scaled copy: the large at (85, 24), the small at (136, 140).
TEST_F(TitleCard, PicturesStandAtTheirPlaces) {
  struct Case {
    uint16_t width, height;
    int left, top;
  };
  const uint8_t* video = rig_.pc.vga.memory.data();
  // The two pictures are the carried picture scaled to 150 × 105 at (85, 24) and to 30 × 20 at
  // (136, 140).
  for (const Case& c : {Case{150, 105, 85, 24}, Case{30, 20, 136, 140}}) {
    // There is room for 4 bytes ahead of the width × height pixels, which SpritePixels skips.
    std::vector<uint8_t> scaled(4 + c.width * c.height);
    Scaler scaler;
    ScaleSprite(scaler, carried::Picture, scaled.data(), c.width, c.height);
    int opaque = 0, misplaced = 0;
    for (int i = 0; i < c.height; ++i) {
      for (int j = 0; j < c.width; ++j) {
        const uint8_t p = SpritePixels(scaled.data())[i * c.width + j];
        if (p == Transparent) continue;
        ++opaque;
        misplaced += video[(c.left + j) + 320 * (c.top + i)] != p;
      }
    }
    // More than a third of the pixels must be opaque, so the test cannot pass by comparing almost
    // nothing.
    EXPECT_GT(opaque, c.width * c.height / 3) << c.width;
    EXPECT_EQ(misplaced, 0) << c.width << " x " << c.height;
  }
}

TEST_F(TitleCard, FadedInWithTheFireColoursAsGreys) {
  const uint8_t* dac = rig_.pc.vga.dac.data();
  // Entries 0..203 and 224..255 are already the carried ones; only the fire entries 204..223
  // differ.
  EXPECT_EQ(0, std::memcmp(dac, carried::WorkPalette, 204 * 3));
  EXPECT_EQ(0, std::memcmp(dac + 224 * 3, carried::WorkPalette + 224 * 3, 32 * 3));
  // Each fire entry must be a grey, with red, green and blue equal, between 10 and 40 on the DAC's
  // 0..63 scale.
  for (int e = 204; e <= 223; ++e) {
    EXPECT_EQ(dac[e * 3], dac[e * 3 + 1]) << e;
    EXPECT_EQ(dac[e * 3], dac[e * 3 + 2]) << e;
    EXPECT_GE(dac[e * 3], 10) << e;
    EXPECT_LE(dac[e * 3], 40) << e;
  }
  // The card is left at the end of its fade-in, so the fade's WorkPalette flicker is still the
  // hook.
  EXPECT_EQ(rig_.show->palette.Hook(), PaletteHook::FlickerWorkPalette);
}

// The tile is 32 × 20; for example, pixel (35, 47) must equal BackgroundTile[(47 % 20) * 32 + 35 %
// 32], which is BackgroundTile[227].
TEST(TiledBackground, RepeatsEvery32AcrossAnd20DownAndFillsOnlyThePicture) {
  ShowFixture rig;
  Show& show = *rig.show;
  show.TakeBuffers();
  uint8_t* target = show.screens.Scratch;
  // The fill of 0xEE is there to catch any write past the 64000 picture bytes into the margin.
  std::memset(target, 0xEE, 65536);
  show.DrawTiledBackground();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t pixel = target[x + 320 * y];
      ASSERT_EQ(pixel, carried::BackgroundTile[(y % 20) * 32 + x % 32]) << x << "," << y;
      if (x + 32 < 320) {
        ASSERT_EQ(pixel, target[x + 32 + 320 * y]);
      }
      if (y + 20 < 200) {
        ASSERT_EQ(pixel, target[x + 320 * (y + 20)]);
      }
    }
  }
  for (int i = 64000; i < 65536; ++i) ASSERT_EQ(target[i], 0xEE) << "margin at " << i;
}

// Register 9 of the CRTC, the maximum scan line, must be written 29 times with 2, 3, … 30, each
// one a tick after the last.
TEST(Collapse, TwentyNineValuesOfRegister9OneTickApart) {
  ShowFixture rig;
  Show& show = *rig.show;
  show.clock.InstallTimer();
  show.SetUpVideo();
  struct Write {
    uint16_t tick;
    int index, value;
  };
  std::vector<Write> writes;
  rig.pc.vga.onCrtcWrite = [&](uint8_t index, uint8_t value) {
    writes.push_back({show.clock.Ticks.load(), index, value});
  };
  show.CollapseScreen();
  ASSERT_EQ(writes.size(), 29u);
  for (size_t i = 0; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].index, 9);
    EXPECT_EQ(writes[i].value, static_cast<int>(i) + 2);
    // For example, if the first write lands on tick T, the 29th, with the value 30, lands on T +
    // 28, and Ticks ends at T + 29.
    EXPECT_EQ(writes[i].tick, writes[0].tick + i);
  }
  EXPECT_EQ(show.clock.Ticks.load(), writes.back().tick + 1) << "the last value held a tick";
  EXPECT_EQ(rig.pc.vga.MaxScanLine(), 30);
}

// The test starts from a non-default timer rate of 1000, so restoring it is distinguishable from
// simply setting the default.
TEST(ShutDown, LeavesTextModeAndTheMachineAsFound) {
  pc::MachineConfig config;
  config.pitReload = 1000;
  ShowFixture rig(config);
  Show& show = *rig.show;
  show.clock.InstallTimer();
  show.SetUpVideo();
  show.TakeBuffers();
  show.ShutDown();
  EXPECT_TRUE(rig.pc.vga.TextMode());
  EXPECT_EQ(rig.pc.interrupts.vectors[8], rig.pc.OriginalVector(8));
  EXPECT_EQ(rig.pc.interrupts.vectors[9], rig.pc.OriginalVector(9));
  EXPECT_EQ(rig.pc.pit.Reload(), 1000u);
}

}  // namespace
}  // namespace quillex::testing

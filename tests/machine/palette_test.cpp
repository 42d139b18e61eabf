/*
 * Tests the palette control against a fake platform whose DAC writes are recorded. A recorder
 * subclass snapshots the DAC after each full 768-byte upload, and notes when data goes out with
 * interrupts on or an index write comes outside a retrace. Each upload clears the fake's retrace
 * flag, so every later step must wait and idle. An idle callback lets a test run the hook at that
 * point, as the tick would. The fixture fills the work palette with a known pattern so fade steps
 * can be compared with exact scalings, and scripted random results drive FlickerFireColours case
 * by case.
 */
#include "machine/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "carried/carried.h"
#include "support/fake_platform.h"

namespace quillex::testing {
namespace {

using Colours = std::array<uint8_t, 768>;

// Keeps the DAC as it stood after each complete upload of 768 bytes from entry 0.
class DacRecorder : public FakePlatform {
 public:
  // Each entry is the whole DAC as it stood when the 768th data byte of an upload arrived.
  std::vector<Colours> uploads;
  bool writtenWithInterruptsOn = false;
  // Set when the write index is set while no retrace is shown; a fade step that skipped its wait
  // would set it.
  bool uploadedOutsideRetrace = false;
  int idles = 0;

  void OutByte(uint16_t port, uint8_t value) override {
    FakePlatform::OutByte(port, value);
    // Setting the write index starts a new upload, so the count of data bytes goes back to zero.
    if (port == port::DacWriteIndex) {
      written_ = 0;
      uploadedOutsideRetrace = uploadedOutsideRetrace || !retrace;
    }
    if (port != port::DacData) return;
    writtenWithInterruptsOn = writtenWithInterruptsOn || interruptsEnabled;
    // Only 768 data bytes in a row after an index write complete an upload; a shorter run is never
    // recorded.
    if (++written_ == 768) {
      uploads.push_back(dac);
      written_ = 0;
      retrace = false;  // the next step waits for the next retrace
    }
  }
  void Idle() override {
    ++idles;
    FakePlatform::Idle();
  }

 private:
  // Data bytes written since the last index write or the last completed upload.
  int written_ = 0;
};

class Palette : public ::testing::Test {
 protected:
  Palette() {
    // Every 6-bit level, 63 included, appears in every component.
    for (int i = 0; i < 768; ++i) palette.WorkPalette[i] = static_cast<uint8_t>((i * 5) % 64);
  }
  Colours Work() const {
    Colours c;
    std::memcpy(c.data(), palette.WorkPalette, 768);
    return c;
  }
  // The expected DAC of fade step k: each byte times k over 64, truncated, so a byte of 63 gives
  // 31 at k = 32 and 62 at k = 63.
  Colours Scaled(int k) const {
    Colours c;
    for (int i = 0; i < 768; ++i) c[i] = static_cast<uint8_t>(palette.WorkPalette[i] * k / 64);
    return c;
  }

  DacRecorder platform;
  RandomSource random;
  // Declared after platform and random, so both are constructed before the control that is given
  // them.
  PaletteControl palette{platform, random};
};

TEST_F(Palette, StartsAsTheCarriedPalette) {
  // A fresh control is needed because the fixture's constructor overwrote the work palette of its
  // own.
  PaletteControl fresh(platform, random);
  EXPECT_EQ(std::memcmp(fresh.WorkPalette, carried::WorkPalette, 768), 0);
}

TEST_F(Palette, SetPaletteUploadsFromEntryZeroWithInterruptsOff) {
  palette.SetPalette(palette.WorkPalette);
  ASSERT_EQ(platform.uploads.size(), 1u);
  EXPECT_EQ(platform.uploads[0], Work());
  // The first port write of the upload points the DAC write index at entry 0.
  EXPECT_EQ(platform.outputs.front(), std::make_pair(port::DacWriteIndex, uint16_t{0}));
  EXPECT_FALSE(platform.writtenWithInterruptsOn);
  EXPECT_TRUE(platform.interruptsEnabled);

  // With interrupts already off, SetPalette must leave them off, so it restores the earlier state
  // rather than always enabling them.
  platform.interruptsEnabled = false;  // as inside the tick
  palette.SetPalette(palette.WorkPalette);
  EXPECT_FALSE(platform.interruptsEnabled);
}

TEST_F(Palette, WaitRetraceReturnsAtOnceDuringARetrace) {
  platform.retrace = true;
  palette.WaitRetrace();
  EXPECT_EQ(platform.idles, 0);
  platform.retrace = false;
  palette.WaitRetrace();
  // Outside a retrace it idles until one comes, and here a single idle brings it.
  EXPECT_EQ(platform.idles, 1);
  EXPECT_TRUE(platform.retrace);
}

TEST_F(Palette, FadeInRisesFromBlackAndEndsExactly) {
  palette.FadeIn();
  // 65 uploads: steps k = 0 through 64, the work palette scaled by k/64.
  ASSERT_EQ(platform.uploads.size(), 65u);
  const Colours black{};
  EXPECT_EQ(platform.uploads[0], black);
  EXPECT_EQ(platform.uploads[1], black);  // 63 * 1 / 64 truncates to 0
  EXPECT_EQ(platform.uploads[32], Scaled(32));
  EXPECT_EQ(platform.uploads[63], Scaled(63));
  // The last step shows the work palette exactly, which a scaling by 63/64 never reaches.
  EXPECT_EQ(platform.uploads[64], Work());
  // The recorder clears the retrace after each upload, so this holds only if every step waited for
  // a new one.
  EXPECT_FALSE(platform.uploadedOutsideRetrace);
}

TEST_F(Palette, FadeOutStartsOneStepDownAndEndsBlack) {
  palette.FadeOut();
  // 64 uploads, from k = 63 down to k = 0, and none of the unscaled palette.
  ASSERT_EQ(platform.uploads.size(), 64u);
  EXPECT_EQ(platform.uploads[0], Scaled(63));
  // They differ because a level of 63 scales to 62.
  EXPECT_NE(platform.uploads[0], Work());
  EXPECT_EQ(platform.uploads[63], Colours{});
  EXPECT_FALSE(platform.uploadedOutsideRetrace);
}

TEST_F(Palette, AFlickerFromTheTickShowsThroughTheFade) {
  // The tick runs the hook while a fade step waits for the retrace; keep what it left each time.
  std::vector<Colours> flickered;
  // Each idle comes while a step waits for its retrace, so flickered[k] is the work palette as
  // step k's wait left it.
  platform.onIdle = [&] {
    palette.RunHook();
    flickered.push_back(Work());
  };
  palette.SetHook(PaletteHook::FlickerWorkPalette);
  palette.FadeIn();
  ASSERT_EQ(platform.uploads.size(), 65u);
  ASSERT_EQ(flickered.size(), 65u);
  // A step scales before it waits, so it shows what the tick left during the step before.
  for (int k = 1; k < 64; ++k) {
    // Bytes 612 to 671 are red, green and blue of entries 204 to 223, the entries the flicker
    // changes.
    for (int i = 204 * 3; i < 224 * 3; ++i) {
      ASSERT_EQ(platform.uploads[k][i], flickered[k - 1][i] * k / 64) << k << " " << i;
    }
  }
  // The final step uploads, unscaled, what the tick left during the wait of step 63.
  EXPECT_EQ(platform.uploads[64], flickered[63]);
}

// Hands out scripted Random results and keeps the ranges asked for.
struct Script {
  std::vector<uint16_t> results;
  std::vector<uint16_t> ranges;
  size_t next = 0;
  // Records each range asked for; once the scripted results run out it returns 1.
  static uint16_t Draw(void* context, uint16_t n) {
    auto* script = static_cast<Script*>(context);
    script->ranges.push_back(n);
    return script->next < script->results.size() ? script->results[script->next++] : 1;
  }
};

TEST(FlickerFireColours, WalksClampsAndTurnsDirection) {
  // Each entry after 204: the step (0..14), the coin (0 or 1), the threshold when the coin is 0.
  struct Case {
    const char* what;
    std::vector<uint16_t> draws;
    std::vector<uint8_t> levels;  // entries 204, 205, ...
  };
  // In the first case the first draw, 5, gives a level of 15; step 3 with coin 1 then gives 18,
  // and step 4 with coin 1 gives 22.
  const Case cases[] = {
      {"rises while d is +1", {5, 3, 1, 4, 1}, {15, 18, 22}},
      {"exactly 10 is clamped with d +1", {0, 0, 0, 5, 3, 1}, {10, 10, 13}},
      {"exactly 40 stays, d -1", {20, 10, 1, 3, 1}, {30, 40, 37}},
      {"above 40 becomes 40", {25, 14, 1, 2, 1}, {35, 40, 38}},
      {"the coin turns down when red >= t", {20, 0, 0, 5, 4, 1}, {30, 30, 26}},
      {"the coin turns up when red < t", {5, 0, 0, 3, 2, 0, 20, 3, 1}, {15, 15, 13, 16}},
      // 12 - 14 wraps to 254 on 8 bits: caught as above 127, clamped to 10, d +1.
      {"a step below 0 wraps and is clamped", {2, 0, 0, 5, 14, 1, 3, 1}, {12, 12, 10, 13}},
  };
  for (const Case& c : cases) {
    std::array<uint8_t, 768> palette;
    // 77 marks the bytes the flicker must not touch.
    palette.fill(77);
    Script script{c.draws, {}, 0};
    FlickerFireColoursWith(palette.data(), Script::Draw, &script);
    for (size_t i = 0; i < c.levels.size(); ++i) {
      const size_t entry = 204 + i;
      EXPECT_EQ(palette[entry * 3], c.levels[i]) << c.what << ", entry " << entry;
    }
    for (int entry = 204; entry <= 223; ++entry) {
      // The fire entries are grey: green and blue copy red.
      EXPECT_EQ(palette[entry * 3 + 1], palette[entry * 3]) << c.what;
      EXPECT_EQ(palette[entry * 3 + 2], palette[entry * 3]) << c.what;
    }
    // The blue of entry 203 and the red of entry 224 stay 77, so only entries 204 to 223 are
    // written.
    EXPECT_EQ(palette[203 * 3 + 2], 77) << c.what;
    EXPECT_EQ(palette[224 * 3], 77) << c.what;
    EXPECT_EQ(script.ranges.front(), 31) << c.what;
  }
}

TEST(FlickerFireColours, DrawsInTheWrittenOrder) {
  std::array<uint8_t, 768> palette{};
  Script script{{7, 3, 0, 9, 2, 1}, {}, 0};
  FlickerFireColoursWith(palette.data(), Script::Draw, &script);
  // First level (31), then step (15), coin (2), and a threshold (25) after the coin gave 0. Once
  // results run out, Draw returns 1, so each later entry asks only for a step and a coin.
  const std::vector<uint16_t> start{31, 15, 2, 25, 15, 2, 15, 2};
  EXPECT_EQ(std::vector<uint16_t>(script.ranges.begin(), script.ranges.begin() + 8), start);
}

TEST(FlickerFireColours, LevelsStayBetween10And40WithSmallSteps) {
  FakePlatform platform;
  RandomSource random;
  PaletteControl control(platform, random);
  // TitlePalette is not reset between seeds, so each seed starts from the levels the one before it
  // left.
  for (uint32_t seed = 0; seed < 500; ++seed) {
    random.Seed(seed);
    control.FlickerFireColours(control.TitlePalette);
    for (int entry = 204; entry <= 223; ++entry) {
      const int level = control.TitlePalette[entry * 3];
      ASSERT_GE(level, 10) << seed;
      ASSERT_LE(level, 40) << seed;
      if (entry > 204) {
        // Neighbouring entries differ by at most 14, the largest step.
        ASSERT_LE(std::abs(level - control.TitlePalette[(entry - 1) * 3]), 14) << seed;
      }
    }
  }
}

TEST_F(Palette, HooksFlickerTheirOwnPalette) {
  const Colours work = Work();
  palette.SetHook(PaletteHook::Null);
  palette.RunHook();
  // The null hook writes no port and leaves the work palette as it was.
  EXPECT_TRUE(platform.outputs.empty());
  EXPECT_EQ(Work(), work);

  palette.SetHook(PaletteHook::FlickerWorkPalette);
  palette.RunHook();
  EXPECT_TRUE(platform.outputs.empty());  // a running fade does the upload
  EXPECT_NE(Work(), work);
  // The first 204 entries are unchanged.
  EXPECT_EQ(std::memcmp(Work().data(), work.data(), 204 * 3), 0);

  const Colours flickered = Work();
  palette.SetHook(PaletteHook::FlickerTitlePalette);
  palette.RunHook();
  // The title hook flickers only TitlePalette, leaving the work palette alone, and uploads it
  // once.
  EXPECT_EQ(Work(), flickered);
  ASSERT_EQ(platform.uploads.size(), 1u);
  EXPECT_EQ(std::memcmp(platform.uploads[0].data(), palette.TitlePalette, 768), 0);
  EXPECT_GE(palette.TitlePalette[223 * 3], 10);
}

}  // namespace
}  // namespace quillex::testing

// A desktop on four fresh 64 KB buffers, synthetic colour tables and a fake PC for the pointer;
// the tests of the window system and its benchmark share it.
#pragma once
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/fake_platform.h"
#include "support/screen_blocks.h"
#include "windows/desktop.h"

namespace quillex::testing {

inline constexpr uint8_t FillLevel = 15;  // grey level of the window fill in the show

struct WindowsFixture {
  WindowsFixture() {
    WireScreens(screens, background, scratch, fire, back, platform.VideoMemory());
    for (int i = 0; i < 256; ++i) tables.GreyLevel[i] = static_cast<uint8_t>(i & 63);
    tables.GreyLevel[226] = FillLevel;
    // Distinct colours per level, so a drawn colour tells its level.
    for (int level = 0; level < 64; ++level) {
      tables.GreyToIndex[level] = static_cast<uint8_t>(100 + level);
    }
    random.Seed(12345);
    pointer.PosX = -100;  // far from every close box
    pointer.PosY = -100;
  }

  std::vector<NamedBlock> Blocks() const {
    return ScreenBlocks(background, scratch, fire, back, platform.video);
  }

  uint8_t& At(GuardedBlock& buffer, int x, int y) { return buffer[PixelOffset(x, y)]; }

  GuardedBlock background{1};
  GuardedBlock scratch{0};
  GuardedBlock fire{204};
  GuardedBlock back{0};
  FakePlatform platform;
  Screens screens;
  ColourTables tables;
  Distortion distortion;
  std::atomic<uint16_t> ticks{100};
  RandomSource random;
  Pointer pointer{platform, screens};
  Desktop desktop{screens, tables, distortion, ticks, random, pointer};
};

}  // namespace quillex::testing

// Test and benchmark stand-ins for the show's buffers and pictures.
#pragma once
#include <cstdint>
#include <vector>

#include "gfx/screens.h"
#include "gfx/sprite.h"
#include "support/guarded_block.h"

namespace quillex::testing {

// Wires four 64 KB blocks and the video memory into a Screens, DrawTarget resting on Scratch.
inline void WireScreens(Screens& screens, std::vector<uint8_t>& background,
                        std::vector<uint8_t>& scratch, std::vector<uint8_t>& fire,
                        std::vector<uint8_t>& back, uint8_t* videoMemory) {
  screens.Background = background.data();
  screens.Scratch = scratch.data();
  screens.FireBuffer = fire.data();
  screens.BackBuffer = back.data();
  screens.VideoMemory = videoMemory;
  screens.DrawTarget.store(screens.Scratch);
}

inline void WireScreens(Screens& screens, GuardedBlock& background, GuardedBlock& scratch,
                        GuardedBlock& fire, GuardedBlock& back, uint8_t* videoMemory) {
  screens.Background = background.data();
  screens.Scratch = scratch.data();
  screens.FireBuffer = fire.data();
  screens.BackBuffer = back.data();
  screens.VideoMemory = videoMemory;
  screens.DrawTarget.store(screens.Scratch);
}

// An object on a transparent field, as the main picture is: an opaque ellipse of varied
// colours.
inline std::vector<uint8_t> EllipseSprite(uint16_t width, uint16_t height) {
  std::vector<uint8_t> sprite(4 + static_cast<size_t>(width) * height);
  SetSpriteSize(sprite.data(), width, height);
  const double cx = width / 2.0, cy = height / 2.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = (x - cx) / cx, dy = (y - cy) / cy;
      sprite[4 + static_cast<size_t>(y) * width + x] =
          dx * dx + dy * dy <= 1.0 ? static_cast<uint8_t>(2 + (x ^ y) % 200) : Transparent;
    }
  }
  return sprite;
}

}  // namespace quillex::testing

// Four screen blocks, video memory from the fake platform, and a pointer over them.
#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "carried/carried.h"
#include "gfx/sprite.h"
#include "pointer/pointer.h"
#include "support/fake_platform.h"
#include "support/screen_blocks.h"

namespace quillex::testing {

using Block = std::vector<uint8_t>;

// A block of varied bytes, different for each seed, so misplaced pixels show.
inline Block Pattern(int seed) {
  Block block(BlockBytes);
  for (uint32_t i = 0; i < BlockBytes; ++i) {
    block[i] =
        static_cast<uint8_t>((i * 7u + i / 320u * 13u + static_cast<uint32_t>(seed) * 31u) % 251u);
  }
  return block;
}

// The block as it looks with the pointer sprite drawn at (x, y).
inline Block WithPointer(Block block, int16_t x, int16_t y) {
  const uint8_t* sprite = carried::PointerSprite;
  const uint8_t* pixels = SpritePixels(sprite);
  for (int row = 0; row < SpriteHeight(sprite); ++row) {
    for (int column = 0; column < SpriteWidth(sprite); ++column) {
      const uint8_t pixel = pixels[row * SpriteWidth(sprite) + column];
      if (pixel != Transparent) block[PixelOffset(x + column, y + row)] = pixel;
    }
  }
  return block;
}

// The 64,000 bytes a viewer sees.
inline Block Picture(const uint8_t* block) {
  return Block(block, block + PictureBytes);
}
inline Block Picture(const Block& block) {
  return Picture(block.data());
}
inline Block Picture(const GuardedBlock& block) {
  return Picture(block.data());
}

// Ticks that fall inside an interrupts-off section wait for its end, as a held-off interrupt
// does; they run as a handler would, with interrupts off.
class TickingPlatform : public FakePlatform {
 public:
  Pointer* pointer = nullptr;
  int pendingTicks = 0;
  bool interruptsOffInEveryTick = true;
  // Called at the start (true) and the end (false) of every interrupts-off section of the main
  // program: the only places where a held-off tick can come in.
  std::function<void(bool start)> onBoundary;

  void DisableInterrupts() override {
    if (interruptsEnabled && onBoundary) onBoundary(true);
    FakePlatform::DisableInterrupts();
  }
  void EnableInterrupts() override {
    if (!interruptsEnabled && onBoundary) onBoundary(false);
    FakePlatform::EnableInterrupts();
    while (pendingTicks > 0) {
      --pendingTicks;
      DeliverTick();
    }
  }
  void DeliverTick() {
    interruptsEnabled = false;
    pointer->StepPointer();
    interruptsOffInEveryTick = interruptsOffInEveryTick && !interruptsEnabled;
    interruptsEnabled = true;
  }
};

struct PointerFixture {
  PointerFixture() {
    WireScreens(screens, background, scratch, fire, back, platform.VideoMemory());
    platform.pointer = &pointer;
  }

  void FillVideo(const Block& block) {
    std::copy(block.begin(), block.end(), platform.video.begin());
  }
  Block Video() const { return Block(platform.video.begin(), platform.video.end()); }
  void PlaceAt(int16_t x, int16_t y) {
    pointer.PosX = x;
    pointer.PosY = y;
  }
  // A tick that comes while a strip is being copied.
  void TickDuringStrip() {
    pointer.Presenting.fetch_add(1);
    platform.DeliverTick();
    pointer.Presenting.fetch_sub(1);
  }

  std::vector<NamedBlock> Blocks() const {
    return ScreenBlocks(background, scratch, fire, back, platform.video);
  }

  TickingPlatform platform;
  GuardedBlock background{Pattern(1)}, scratch{Pattern(2)}, fire{Pattern(3)}, back{Pattern(4)};
  Screens screens;
  Pointer pointer{platform, screens};
};

}  // namespace quillex::testing

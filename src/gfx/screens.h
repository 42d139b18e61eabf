// The screen buffers and the draw target. A buffer is a 65,536-byte block: pixel (x, y) at
// offset x + 320 * y, offsets wrapping modulo 65,536, bytes 64,000.. a margin never shown.
#pragma once
#include <atomic>
#include <cstdint>

#include "machine/platform.h"

namespace quillex {

inline constexpr int ScreenWidth = 320;
inline constexpr int ScreenHeight = 200;
inline constexpr uint16_t PictureBytes = 64000;
inline constexpr uint32_t BlockBytes = 65536;

// Offset of pixel (x, y) in a block, in 16-bit wrapping arithmetic.
inline constexpr uint16_t PixelOffset(int x, int y) {
  return static_cast<uint16_t>(static_cast<uint32_t>(x) + 320u * static_cast<uint32_t>(y));
}

struct Screens {
  uint8_t* Background = nullptr;
  uint8_t* Scratch = nullptr;
  uint8_t* FireBuffer = nullptr;
  uint8_t* BackBuffer = nullptr;
  uint8_t* VideoMemory = nullptr;
  // Where the target-based primitives draw. Rests at Scratch; switched (and put back) by code
  // that draws elsewhere, the pointer code of the tick included.
  std::atomic<uint8_t*> DrawTarget{nullptr};
  // Where the drawing reports its work; none in tests that only look at pixels.
  Platform* platform = nullptr;
};

inline void ReportWork(const Screens& screens, Work kind, uint32_t amount) {
  if (screens.platform != nullptr) screens.platform->DidWork(kind, amount);
}

// Saves DrawTarget, switches it, and puts the saved value back when it goes out of scope.
class DrawTargetSwitch {
 public:
  DrawTargetSwitch(Screens& screens, uint8_t* target)
      : screens_(screens), saved_(screens.DrawTarget.load(std::memory_order_relaxed)) {
    screens_.DrawTarget.store(target, std::memory_order_relaxed);
  }
  ~DrawTargetSwitch() { screens_.DrawTarget.store(saved_, std::memory_order_relaxed); }
  DrawTargetSwitch(const DrawTargetSwitch&) = delete;
  DrawTargetSwitch& operator=(const DrawTargetSwitch&) = delete;

 private:
  Screens& screens_;
  uint8_t* saved_;
};

}  // namespace quillex

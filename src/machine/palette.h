// The palette: upload to the DAC, retrace wait, fades in 1/64 steps, and the hooks the tick
// runs (a grey flicker of the fire colours 204..223 around the title card).
#pragma once
#include <atomic>
#include <cstdint>

#include "machine/platform.h"
#include "machine/random.h"

namespace quillex {

// A source of Random(n) draws for the flicker: the show's generator, or a script in tests.
using RandomDraw = uint16_t (*)(void* context, uint16_t n);
// Rewrites entries 204..223 of a 768-byte palette, drawing Random(31), then per entry Random(15),
// Random(2) and, when that is 0, Random(25).
void FlickerFireColoursWith(uint8_t* palette, RandomDraw draw, void* context);

enum class PaletteHook : uint8_t { Null, FlickerWorkPalette, FlickerTitlePalette };

class PaletteControl {
 public:
  // WorkPalette starts as the carried palette.
  PaletteControl(Platform& platform, RandomSource& random);

  uint8_t WorkPalette[768];
  uint8_t TitlePalette[768] = {};

  // Uploads 768 bytes to DAC entries 0..255 with interrupts disabled.
  void SetPalette(const uint8_t* palette);
  // Returns once input status 1 shows the vertical retrace.
  void WaitRetrace();
  void FadeIn();   // k = 0..64, the last step exactly WorkPalette
  void FadeOut();  // k = 63..0
  void FadeStep(int k);
  // Rewrites entries 204..223 of a 768-byte palette as a random walk of greys.
  void FlickerFireColours(uint8_t* palette);

  // One indivisible store.
  void SetHook(PaletteHook hook) { hook_.store(hook, std::memory_order_relaxed); }
  PaletteHook Hook() const { return hook_.load(std::memory_order_relaxed); }
  // Runs the current hook; called by the tick.
  void RunHook();

 private:
  Platform& platform_;
  RandomSource& random_;
  std::atomic<PaletteHook> hook_{PaletteHook::Null};
  uint8_t fadeBuffer_[768] = {};
};

}  // namespace quillex

// The palette: DAC uploads, the retrace wait, the fades, and the fire-colour flicker the tick
// runs around the title card.
#include "machine/palette.h"

#include <cstring>

#include "carried/carried.h"
#include "carried/colours.h"

namespace quillex {
namespace {

constexpr int PaletteBytes = 768;
constexpr int FadeSteps = 64;
constexpr int FirstFire = colours::FireCold;
constexpr int LastFire = colours::FireHottest;
constexpr uint8_t RetraceBit = 0x08;

void SetGrey(uint8_t* palette, int entry, uint8_t level) {
  palette[entry * 3 + 0] = level;
  palette[entry * 3 + 1] = level;
  palette[entry * 3 + 2] = level;
}

uint16_t DrawFromSource(void* source, uint16_t n) {
  return static_cast<RandomSource*>(source)->Random(n);
}

}  // namespace

void FlickerFireColoursWith(uint8_t* palette, RandomDraw draw, void* context) {
  int d = +1;
  SetGrey(palette, FirstFire, static_cast<uint8_t>(draw(context, 31) + 10));
  for (int entry = FirstFire + 1; entry <= LastFire; ++entry) {
    const uint8_t previous = palette[(entry - 1) * 3];
    // 8-bit arithmetic: a step below 0 wraps above 127 and is caught by the clamp.
    auto red = static_cast<uint8_t>(previous + draw(context, 15) * d);
    if (draw(context, 2) == 0) {
      const uint16_t threshold = draw(context, 25);
      d = red < threshold ? +1 : -1;
    }
    if (red <= 10 || red > 127) {
      red = 10;
      d = +1;
    } else if (red >= 40) {
      red = 40;
      d = -1;
    }
    SetGrey(palette, entry, red);
  }
}

PaletteControl::PaletteControl(Platform& platform, RandomSource& random)
    : platform_(platform), random_(random) {
  std::memcpy(WorkPalette, carried::WorkPalette, PaletteBytes);
}

void PaletteControl::SetPalette(const uint8_t* palette) {
  // Also inside the tick: a hook's upload and a fade's upload never interleave.
  InterruptsOff guard(platform_);
  platform_.OutByte(port::DacWriteIndex, 0x00);
  for (int i = 0; i < PaletteBytes; ++i) platform_.OutByte(port::DacData, palette[i]);
}

void PaletteControl::WaitRetrace() {
  while (!(platform_.InByte(port::InputStatus1) & RetraceBit)) platform_.Idle();
}

void PaletteControl::FadeStep(int k) {
  // WorkPalette is read afresh each step, so a flicker running from the tick shows through.
  if (k == FadeSteps) {
    std::memcpy(fadeBuffer_, WorkPalette, PaletteBytes);
  } else {
    for (int i = 0; i < PaletteBytes; ++i) {
      fadeBuffer_[i] = static_cast<uint8_t>(WorkPalette[i] * k / FadeSteps);
    }
  }
  WaitRetrace();
  SetPalette(fadeBuffer_);
}

void PaletteControl::FadeIn() {
  for (int k = 0; k <= FadeSteps; ++k) FadeStep(k);
}

void PaletteControl::FadeOut() {
  for (int k = FadeSteps - 1; k >= 0; --k) FadeStep(k);
}

void PaletteControl::FlickerFireColours(uint8_t* palette) {
  FlickerFireColoursWith(palette, DrawFromSource, &random_);
}

void PaletteControl::RunHook() {
  switch (Hook()) {
    case PaletteHook::Null:
      break;
    case PaletteHook::FlickerWorkPalette:
      // No upload: a running fade uploads the flickered colours with its next step.
      FlickerFireColours(WorkPalette);
      break;
    case PaletteHook::FlickerTitlePalette:
      FlickerFireColours(TitlePalette);
      SetPalette(TitlePalette);
      break;
  }
}

}  // namespace quillex

// The drawing kit's hot paths at the sizes the show uses them.
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx/font.h"
#include "gfx/primitives.h"
#include "gfx/scaling.h"
#include "gfx/sprite.h"
#include "support/screen_blocks.h"

namespace quillex {
namespace {

// scratch is filled with 7 and back with 9, so a copy or fill always changes bytes. DrawTarget
// points into scratch, so every drawing call here writes into scratch. The vectors are members
// declared before screens and built before the constructor body runs, so the pointer is valid as
// long as the Surfaces object lives.
struct Surfaces {
  std::vector<uint8_t> scratch = std::vector<uint8_t>(BlockBytes, 7);
  std::vector<uint8_t> back = std::vector<uint8_t>(BlockBytes, 9);
  Screens screens;
  Surfaces() { screens.DrawTarget = scratch.data(); }
};

void BM_FillRect(benchmark::State& state) {
  Surfaces s;
  const auto width = static_cast<int16_t>(state.range(0));
  const auto height = static_cast<int16_t>(state.range(1));
  for (auto _ : state) {
    // Drawn at (37, 21) in colour 250. ClobberMemory after each call keeps the compiler from
    // dropping the stores as unread.
    FillRect(s.screens, 37, 21, width, height, 250);
    benchmark::ClobberMemory();
  }
  // One byte a pixel, so a 200 x 120 fill counts 24,000 bytes an iteration.
  state.SetBytesProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_FillRect)->Args({6, 6})->Args({200, 120})->Args({320, 200});

void BM_CopyRect(benchmark::State& state) {
  Surfaces s;
  const auto width = static_cast<int16_t>(state.range(0));
  const auto height = static_cast<int16_t>(state.range(1));
  for (auto _ : state) {
    // Both buffers are whole BlockBytes blocks, so any rectangle within the 320 x 200 picture lies
    // inside either of them.
    CopyRect(0, 0, width, height, s.scratch.data(), s.back.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_CopyRect)->Args({62, 34})->Args({200, 120})->Args({320, 200});

void BM_DrawSprite(benchmark::State& state) {
  Surfaces s;
  const auto sprite = testing::EllipseSprite(static_cast<uint16_t>(state.range(0)),
                                             static_cast<uint16_t>(state.range(1)));
  for (auto _ : state) {
    DrawSprite(s.screens, 40, 20, sprite.data());
    benchmark::ClobberMemory();
  }
  // Counts every pixel of the sprite's box, transparent ones too: 74 x 53 counts 3,922 items a
  // draw.
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_DrawSprite)->Args({9, 13})->Args({74, 53})->Args({229, 161});

void BM_DrawText(benchmark::State& state) {
  Surfaces s;
  const ShortString title = ToShortString("Cooking in Progress ...");
  for (auto _ : state) {
    // x = 160 is the middle of a 320-pixel row, so the title is centred across the screen.
    DrawTextCentred(s.screens, 160, 7, 0, title);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawText);

void BM_ScaleSprite(benchmark::State& state) {
  const auto picture = testing::EllipseSprite(229, 161);
  // Far larger than the 4 + 74 x 53 = 3,926 bytes a 74 x 53 record takes.
  std::vector<uint8_t> scaled(37024);
  Scaler scaler;
  for (auto _ : state) {
    ScaleSprite(scaler, picture.data(), scaled.data(), 74, 53);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ScaleSprite);

}  // namespace
}  // namespace quillex

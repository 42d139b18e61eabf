// The image processing hot paths: the start-up table build, the filters over a window
// interior, and the distorted blit of the main picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "carried/carried.h"
#include "gfx/screens.h"
#include "imaging/colour_tables.h"
#include "imaging/distortion.h"
#include "imaging/filters.h"

namespace quillex {
namespace {

// The carried palette when it is compiled in, else a spread of colours with greys among them.
std::vector<uint8_t> BenchPalette() {
  std::vector<uint8_t> palette(carried::WorkPalette, carried::WorkPalette + 768);
  // Entry 253 is pinned to white (63, 63, 63) in colours.h, so its red byte is nonzero in any
  // palette that holds the pinned colours. A zero there sends the bench to the generated spread
  // below.
  if (palette[253 * 3] != 0) return palette;
  for (int i = 0; i < 256; ++i) {
    // Each channel is taken modulo 64 to stay within the 6-bit DAC range. For example, i = 12
    // gives 12, 60, 12, because 12 is a multiple of 3.
    palette[3 * i] = static_cast<uint8_t>(i % 64);
    palette[3 * i + 1] = static_cast<uint8_t>((i * 5) % 64);
    palette[3 * i + 2] = static_cast<uint8_t>(i % 3 == 0 ? i % 64 : (i * 11) % 64);
  }
  return palette;
}

struct FilterBench {
  std::vector<uint8_t> palette = BenchPalette();
  std::vector<uint8_t> cube = std::vector<uint8_t>(32768);
  std::vector<uint8_t> source = std::vector<uint8_t>(BlockBytes);
  std::vector<uint8_t> destination = std::vector<uint8_t>(BlockBytes);
  ColourTables tables;
  FilterBench() {
    // The tables are built once here, so the filter benches start from ready tables.
    // BM_BuildColourTables rebuilds them into the same object on every iteration.
    BuildColourTables(tables, palette.data(), cube.data());
    // A linear congruential generator seeded with 1, so every run sees the same source picture.
    uint32_t state = 1;
    for (uint8_t& p : source) {
      state = state * 1664525u + 1013904223u;
      // The top byte modulo 204 keeps every source pixel in 0..203. That is below the interface
      // colours 204..255 that colours.h pins.
      p = static_cast<uint8_t>((state >> 24) % 204);
    }
  }
};

void BM_BuildColourTables(benchmark::State& state) {
  FilterBench b;
  for (auto _ : state) {
    BuildColourTables(b.tables, b.palette.data(), b.cube.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildColourTables)->Unit(benchmark::kMicrosecond);

// A 110 x 70 window's interior: 102 x 54.
void RunFilter(benchmark::State& state, ContentFilter filter) {
  FilterBench b;
  for (auto _ : state) {
    // Each filter reads from source and writes to destination. Both are whole blocks, so the same
    // inputs are used on every iteration.
    filter(b.tables, 104, 82, 102, 54, b.source.data(), b.destination.data());
    benchmark::ClobberMemory();
  }
  // 102 x 54 = 5,508 interior pixels a pass.
  state.SetItemsProcessed(state.iterations() * 102 * 54);
}
void BM_EdgeFilter(benchmark::State& state) {
  RunFilter(state, EdgeFilter);
}
void BM_GreyFilter(benchmark::State& state) {
  RunFilter(state, GreyFilter);
}
void BM_BlurFilter(benchmark::State& state) {
  RunFilter(state, BlurFilter);
}
BENCHMARK(BM_EdgeFilter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GreyFilter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlurFilter)->Unit(benchmark::kMicrosecond);

// The main picture through jitter tables that have walked for a while.
void BM_DrawDistorted(benchmark::State& state) {
  std::vector<uint8_t> picture(carried::Picture, carried::Picture + sizeof carried::Picture);
  std::vector<uint8_t> screen(BlockBytes);
  Distortion tables;
  RandomSource random;
  random.Seed(42);
  // Seed 42 and 100 calls leave the jitter tables in the same walked state on every run before
  // timing starts.
  for (int frame = 0; frame < 100; ++frame) MakeJitter(tables, random, picture.data());
  for (auto _ : state) {
    DrawDistorted(tables, 160, 106, picture.data(), screen.data());
    benchmark::ClobberMemory();
  }
  // Counted over the whole picture, 229 x 161 = 36,869 pixels a draw.
  state.SetItemsProcessed(state.iterations() * 229 * 161);
}
BENCHMARK(BM_DrawDistorted)->Unit(benchmark::kMicrosecond);

void BM_MakeJitter(benchmark::State& state) {
  Distortion tables;
  RandomSource random;
  random.Seed(42);
  for (auto _ : state) {
    // The tables and the random source carry over between iterations, so each timed call walks on
    // from the one before it.
    MakeJitter(tables, random, carried::Picture);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MakeJitter)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillex

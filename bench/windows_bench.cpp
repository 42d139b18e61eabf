// The busiest frame of the window system: the clock, the cooking window with its fire and the
// big picture, and the four small picture windows, one of them aging through its filters.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

#include "carried/carried.h"
#include "gfx/sprite.h"
#include "imaging/colour_tables.h"
#include "support/screen_blocks.h"
#include "windows/stopwatch.h"
#include "windows/window.h"
#include "windows/windows_fixture.h"

namespace quillex {
namespace {

// Every window of the busiest moment, open on the windows tests' desktop, with colour tables
// built from a made-up palette.
struct BusyDesktop : testing::WindowsFixture {
  std::vector<uint8_t> cube = std::vector<uint8_t>(32768, 0);
  std::vector<uint8_t> picture = testing::EllipseSprite(229, 161);
  std::vector<uint8_t> scaled = testing::EllipseSprite(74, 53);
  std::vector<uint8_t> plate = testing::EllipseSprite(103, 85);
  StopwatchWindow clock{desktop};
  Window cooking{desktop}, result{desktop}, skeleton{desktop}, current{desktop}, serving{desktop};
  ShortString titles[5] = {ToShortString("Cooking in Progress ..."),
                           ToShortString("Expected Result"), ToShortString("Skeleton"),
                           ToShortString("Current State"), ToShortString("Suggested Serving")};

  BusyDesktop() {
    uint8_t palette[768];
    for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 7 + i / 3) & 63);
    BuildColourTables(tables, palette, cube.data());
    random.Seed(1);

    clock.Open(200, 30, 116, 36);
    clock.StayOnTop = 1;
    cooking.Open(40, 15, 240, 175, &titles[0], picture.data(), PlainFilter, nullptr, nullptr, true);
    result.Open(48, 30, 110, 70, &titles[1], scaled.data(), PlainFilter, nullptr,
                carried::ResultOverlay, true);
    skeleton.Open(160, 100, 110, 70, &titles[2], scaled.data(), EdgeFilter, nullptr, nullptr,
                  false);
    current.Open(176, 114, 110, 70, &titles[3], scaled.data(), GreyFilter, nullptr, nullptr, false);
    serving.Open(192, 128, 110, 70, &titles[4], scaled.data(), BlurFilter, plate.data(), nullptr,
                 false);
    ticks = 299;  // the result window blurs at this age
    // Let the fire grow to its full height first.
    for (int i = 0; i < 70; ++i) DrawAllWindows(desktop);
  }
};

void BM_BusiestFrame(benchmark::State& state) {
  auto d = std::make_unique<BusyDesktop>();
  for (auto _ : state) {
    DrawAllWindows(d->desktop);
    benchmark::DoNotOptimize(d->back.data());
  }
}
BENCHMARK(BM_BusiestFrame)->Unit(benchmark::kMicrosecond);

// One window's share of that frame.
void BM_OneWindow(benchmark::State& state) {
  auto d = std::make_unique<BusyDesktop>();
  Window* windows[] = {&d->clock, &d->cooking, &d->result, &d->skeleton, &d->current, &d->serving};
  static const char* const names[] = {"clock",    "cooking",       "result",
                                      "skeleton", "current state", "serving"};
  Window* window = windows[state.range(0)];
  state.SetLabel(names[state.range(0)]);
  for (auto _ : state) {
    window->Draw();
    benchmark::DoNotOptimize(d->back.data());
  }
}
BENCHMARK(BM_OneWindow)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillex

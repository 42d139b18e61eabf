// The whole show headless on the virtual clock, and one frame of it at its busiest moment.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "pc/virtual_clock.h"
#include "stage/stage.h"

namespace quillex {
namespace {

pc::MachineConfig Noon() {
  pc::MachineConfig config;
  config.startTime = {12, 0, 0, 0};
  return config;
}

// Start-up, 1,377 frames, shut-down: everything the show computes, no output written.
void BM_WholeShow(benchmark::State& state) {
  for (auto _ : state) {
    Stage<pc::VirtualClock> stage(Noon());
    benchmark::DoNotOptimize(stage.Run());
  }
  state.counters["frames/s"] = benchmark::Counter(1377.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeShow)->Unit(benchmark::kMillisecond);

// Computation from power-on to the first retrace at which the title card shows anything: the
// checks, the timer measurement, the mode set, the buffers, the title drawn and the first fade
// steps. The virtual clock costs no waiting, so the figure is pure computation.
void BM_StartUpToTitleVisible(benchmark::State& state) {
  double totalMs = 0;
  for (auto _ : state) {
    Stage<pc::VirtualClock> stage(Noon());
    const auto start = std::chrono::steady_clock::now();
    bool seen = false;
    stage.Clock().onRetrace = [&] {
      // The title's outer panel is drawn while the DAC is black; then the fade begins.
      constexpr uint16_t PanelCorner = 73 + 320 * 12;
      const pc::FrontPanel& panel = stage.Panel();
      if (seen || panel.TextMode() || panel.VideoMemory()[PanelCorner] == 0) return;
      for (int i = 0; i < 768; ++i) {
        if (panel.Dac()[i] != 0) {
          seen = true;
          totalMs +=
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count();
          break;
        }
      }
    };
    stage.Inside().StartUp();
  }
  state.counters["ms_to_title"] = totalMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartUpToTitleVisible)->Unit(benchmark::kMillisecond);

// Stops the frame loop after the frame of a given tick, as a held Esc would.
class StopAfter : public ShowObserver {
 public:
  StopAfter(Show& show, uint16_t tick) : show_(show), tick_(tick) {}
  void FramePassed(const PassRecord& pass) override {
    if (pass.tick == tick_) show_.clock.KeyLatch.store(0x01);
  }

 private:
  Show& show_;
  uint16_t tick_;
};

// Tick 300: the clock, the cooking window with its fire, and the four small picture windows
// with their filters, all open; then one frame composed and presented.
void BM_ShowFrameAtTick300(benchmark::State& state) {
  Stage<pc::VirtualClock> stage(Noon());
  Show& show = stage.Inside();
  StopAfter stop(show, 300);
  show.SetObserver(&stop);
  show.StartUp();
  show.clock.Ticks.store(FirstPassTick);
  show.pointer.ShowPointer();
  show.RunFrameLoop();
  show.SetObserver(nullptr);
  for (auto _ : state) {
    show.ComposeAndPresentFrame();
    benchmark::DoNotOptimize(stage.Panel().VideoMemory()[0]);
  }
  state.counters["windows"] = static_cast<double>(show.OpenWindowTitles().size());
}
BENCHMARK(BM_ShowFrameAtTick300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillex

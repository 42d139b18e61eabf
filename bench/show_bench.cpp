// The whole show headless on the virtual clock, and one frame of it at its busiest moment.
#include <benchmark/benchmark.h>

#include <memory>

#include "carried/carried.h"
#include "imaging/corner_flag.h"
#include "imaging/distortion.h"
#include "pc/small_pc.h"
#include "pc/virtual_clock.h"
#include "show/show.h"
#include "windows/window.h"

namespace quillex {
namespace {

struct Machine {
  Machine() : pc(Config(), clock), show(std::make_unique<Show>(pc)) {}
  static pc::MachineConfig Config() {
    pc::MachineConfig config;
    config.startTime = {12, 0, 0, 0};
    return config;
  }
  pc::VirtualClock clock;
  pc::SmallPc pc;
  std::unique_ptr<Show> show;
};

// Start-up, 1,377 frames, shut-down: everything the show computes, no output written.
void BM_WholeShow(benchmark::State& state) {
  for (auto _ : state) {
    Machine m;
    benchmark::DoNotOptimize(m.show->Run());
  }
  state.counters["frames/s"] = benchmark::Counter(1377.0 * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeShow)->Unit(benchmark::kMillisecond);

// Stops the frame loop after the frame of a given tick, as a held Esc would.
class StopAfter : public ShowObserver {
 public:
  StopAfter(Show& show, uint16_t tick) : show_(show), tick_(tick) {}
  void FramePassed(const Show&, uint16_t tick) override {
    if (tick == tick_) show_.clock.KeyLatch.store(0x01);
  }

 private:
  Show& show_;
  uint16_t tick_;
};

// Tick 300: the clock, the cooking window with its fire, and the four small picture windows
// with their filters, all open; then the frame's work from RestoreCorner to PresentFrame.
void BM_ShowFrameAtTick300(benchmark::State& state) {
  Machine m;
  Show& show = *m.show;
  StopAfter stop(show, 300);
  show.SetObserver(&stop);
  show.StartUp();
  show.clock.Ticks.store(75);
  show.pointer.ShowPointer();
  show.RunFrameLoop();
  show.SetObserver(nullptr);
  for (auto _ : state) {
    RestoreCorner(show.screens);
    DrawAllWindows(show.desktop);
    DrawCornerFlag(show.screens, show.distortion, show.clock.Ticks);
    MakeJitter(show.distortion, show.random, carried::Picture);
    show.pointer.PresentFrame();
    benchmark::DoNotOptimize(m.pc.vga.memory[0]);
  }
  state.counters["windows"] = static_cast<double>(show.OpenWindowTitles().size());
}
BENCHMARK(BM_ShowFrameAtTick300)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quillex

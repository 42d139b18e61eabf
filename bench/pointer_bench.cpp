// Presenting a composed frame: eight strips of 8,000 bytes with the pointer drawn into each.
#include <benchmark/benchmark.h>

#include <vector>

#include "gfx/screens.h"
#include "pointer/pointer.h"
#include "support/fake_platform.h"

namespace quillex {
namespace {

void BM_PresentFrame(benchmark::State& state) {
  testing::FakePlatform platform;
  // The four blocks lie end to end in one vector, each starting filled with 17. They are handed
  // out below in this order: Background, Scratch, FireBuffer, BackBuffer.
  std::vector<uint8_t> blocks(4 * BlockBytes, 17);
  Screens screens;
  screens.Background = blocks.data();
  screens.Scratch = blocks.data() + BlockBytes;
  screens.FireBuffer = blocks.data() + 2 * BlockBytes;
  screens.BackBuffer = blocks.data() + 3 * BlockBytes;
  screens.VideoMemory = platform.VideoMemory();
  // Drawing goes into Scratch, like the other benches' targets.
  screens.DrawTarget.store(screens.Scratch);
  Pointer pointer(platform, screens);
  pointer.PosX = 100;
  pointer.PosY = 20;  // straddles two strips
  // The target is set to the current position, so the pointer stays put and every iteration
  // presents the same frame.
  pointer.SetTarget(100, 20);
  pointer.ShowPointer();
  for (auto _ : state) {
    pointer.PresentFrame();
    benchmark::DoNotOptimize(platform.video.data());
    benchmark::ClobberMemory();
  }
  // Counted as one whole picture of PictureBytes per presented frame.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * PictureBytes);
}
BENCHMARK(BM_PresentFrame);

}  // namespace
}  // namespace quillex

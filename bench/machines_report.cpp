// What each machine makes of the show, for FIDELITY.md: not timed on the host, but measured on
// the PC's own clock. Run with --benchmark_filter=BM_MachineReport.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "pc/machine_costs.h"
#include "pc/virtual_clock.h"
#include "stage/stage.h"

namespace quillex {
namespace {

constexpr double PitMs = 1000.0 / static_cast<double>(pc::PitHz);
constexpr double TickMs = 65536.0 * PitMs;

struct Report : ShowObserver {
  pc::VirtualClock* clock = nullptr;
  Show* show = nullptr;
  pc::PcTime passStart = -1;  // -1: the next pass starts at the next tick
  pc::PcTime longestPass = 0;
  std::vector<uint16_t> passTicks;
  int ticksOwing = 0;
  int ticks = 0;

  // A pass works from the end of the wait before it to its own end.
  void FramePassed(const PassRecord& pass) override {
    passTicks.push_back(pass.tick);
    const pc::PcTime now = clock->Now();
    if (passStart >= 0 && pass.tick >= 260 && pass.tick < 400) {
      longestPass = std::max(longestPass, now - passStart);
    }
    // A tick that came during the pass lets the next one start at once.
    const bool tickedMeanwhile = show->clock.Ticks.load() != show->LastTick;
    passStart = tickedMeanwhile ? now : -1;
  }
  void Ticked() {
    ++ticks;
    if (show->pointer.DeferredSteps.load() > 0) ++ticksOwing;
    if (passStart < 0) passStart = clock->Now();
  }
};

void BM_MachineReport(benchmark::State& state) {
  const auto model = static_cast<pc::MachineModel>(state.range(0));
  Report report;
  pc::PcTime titleStart = -1, titleEnd = -1, preparationDone = -1, desktop = -1, end = 0;
  for (auto _ : state) {
    pc::MachineConfig config;
    config.startTime = {12, 0, 0, 0};
    config.costs = pc::CostsOf(model);
    Stage<pc::VirtualClock> stage(config);
    report = Report{};
    report.clock = &stage.Clock();
    report.show = &stage.Inside();
    Show& show = stage.Inside();
    stage.SetObserver(&report);
    stage.Panel().WatchTimer([&] {
      report.Ticked();
      const pc::PcTime now = stage.Clock().Now();
      if (desktop < 0 && show.Phase() == ShowPhase::Desktop) desktop = now;
      const PaletteHook hook = show.palette.Hook();
      if (hook == PaletteHook::FlickerTitlePalette && titleStart < 0) titleStart = now;
      if (titleStart >= 0 && titleEnd < 0 && hook != PaletteHook::FlickerTitlePalette) {
        titleEnd = now;
      }
      // The preparation's last step scales the picture for the windows, 74 x 53.
      const uint8_t* scaled = show.ScaledPicture;
      const bool scaledForWindows = scaled != nullptr && scaled[0] == 74 && scaled[2] == 53;
      if (titleStart >= 0 && preparationDone < 0 && scaledForWindows) preparationDone = now;
    });
    stage.Run();
    end = stage.Clock().Now();
  }
  // The busiest part of the desktop: ticks 260..400, when all six windows of the first act are
  // open.
  int busy = 0;
  for (uint16_t tick : report.passTicks) busy += tick >= 260 && tick < 400;
  state.counters["busy_passes_per_s"] = busy / (140 * TickMs / 1000.0);
  state.counters["busiest_pass_ms"] = static_cast<double>(report.longestPass) * PitMs;
  state.counters["passes"] = static_cast<double>(report.passTicks.size());
  state.counters["title_ticks"] = static_cast<double>(titleEnd - titleStart) / 65536.0;
  // Seen at the first tick after it: whole ticks.
  state.counters["preparation_ticks"] = static_cast<double>(preparationDone - titleStart) / 65536.0;
  state.counters["owed_ticks_pct"] = 100.0 * report.ticksOwing / std::max(report.ticks, 1);
  state.counters["opening_s"] = static_cast<double>(desktop) / static_cast<double>(pc::PitHz);
  state.counters["show_s"] = static_cast<double>(end) / static_cast<double>(pc::PitHz);
  state.SetLabel(std::string(pc::NameOf(model)));
}
BENCHMARK(BM_MachineReport)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillex

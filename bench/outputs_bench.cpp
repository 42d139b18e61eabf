// The host's per-frame costs: scan-out (every retrace when recording), PNG frames, trace lines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "monitor/scan_out.h"
#include "outputs/png_writer.h"
#include "outputs/trace_writer.h"

namespace quillex::host {
namespace {

std::vector<uint8_t> Memory() {
  // 65,536 bytes covers the 64,000-byte 320 x 200 picture. Byte i is i x 13 + i / 320 cut to 8
  // bits, so the values vary both along a row and from one row to the next.
  std::vector<uint8_t> memory(65536);
  for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i * 13 + i / 320);
  return memory;
}

std::vector<uint8_t> Dac() {
  std::vector<uint8_t> dac(768);
  // i % 64 keeps every entry a valid 6-bit DAC value.
  for (size_t i = 0; i < dac.size(); ++i) dac[i] = static_cast<uint8_t>(i % 64);
  return dac;
}

void BM_ScanOut(benchmark::State& state) {
  const std::vector<uint8_t> memory = Memory(), dac = Dac();
  std::vector<uint8_t> rgb(size_t{ScanWidth} * ScanLines * 3);
  const auto maxScanLine = static_cast<uint8_t>(state.range(0));
  for (auto _ : state) {
    // The two arguments run the same memory and DAC through scan-out with two different
    // maxScanLine values.
    ScanOut({memory.data(), dac.data(), maxScanLine, false}, rgb.data());
    benchmark::DoNotOptimize(rgb.data());
  }
}
BENCHMARK(BM_ScanOut)->Arg(0x41)->Arg(30);

void BM_WritePngFile(benchmark::State& state) {
  const std::vector<uint8_t> memory = Memory(), dac = Dac();
  const std::string path = (std::filesystem::temp_directory_path() / "quillex-bench.png").string();
  for (auto _ : state) {
    // The same temporary path is rewritten on every iteration. DoNotOptimize keeps the writer's
    // result from being discarded.
    benchmark::DoNotOptimize(WritePngFile(path, memory.data(), dac.data()));
  }
  // Removed only after the loop, so the file exists for the whole timed run.
  std::filesystem::remove(path);
}
BENCHMARK(BM_WritePngFile)->Unit(benchmark::kMillisecond);

void BM_TraceFrame(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "quillex-bench.jsonl").string();
  TraceWriter trace;
  trace.Open(Inspect(path));
  const std::vector<std::string> windows = {"Clock", "Skeleton", "Cooking in Progress ..."};
  uint16_t tick = 0;
  // The tick is pre-incremented, so the first frame written is tick 1. Being 16-bit, it wraps back
  // to 0 after 65,535 frames.
  for (auto _ : state) trace.Frame(++tick, 8, 8, 123, 45, windows);
  // Closed before removal so the trace file is no longer held open when it is deleted.
  trace.Close();
  std::filesystem::remove(path);
}
BENCHMARK(BM_TraceFrame);

}  // namespace
}  // namespace quillex::host

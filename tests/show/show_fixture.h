// The whole show on a small PC with the virtual clock, for tests that drive it step by step.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "pc/machine_config.h"
#include "pc/small_pc.h"
#include "pc/virtual_clock.h"
#include "show/show.h"
#include "stage/stage.h"

namespace quillex::testing {

// A small PC that counts the calls the show must not make.
class CountingPc : public pc::SmallPc {
 public:
  using SmallPc::SmallPc;
  int mouseResets = 0;
  int buttonReads = 0;
  int vectorSets = 0;
  std::optional<uint16_t> resetAnswer;  // a driver that answers differently
  // Called at the start (true) and the end (false) of every interrupts-off section the show
  // opens: in this rig the only places, besides idling, where a tick can come in.
  std::function<void(bool start)> onBoundary;

  uint16_t MouseReset() override {
    ++mouseResets;
    return resetAnswer ? *resetAnswer : SmallPc::MouseReset();
  }
  uint16_t MouseButtons() override {
    ++buttonReads;
    return SmallPc::MouseButtons();
  }
  void DisableInterrupts() override {
    if (InterruptsEnabled() && onBoundary) onBoundary(true);
    SmallPc::DisableInterrupts();
  }
  void EnableInterrupts() override {
    if (!InterruptsEnabled() && onBoundary) onBoundary(false);
    SmallPc::EnableInterrupts();
  }
  void DosSetVector(uint8_t number, InterruptVector vector) override {
    ++vectorSets;
    SmallPc::DosSetVector(number, vector);
  }
};

struct ShowFixture {
  explicit ShowFixture(const pc::MachineConfig& config = {})
      : stage(config), clock(stage.Clock()), pc(stage.Pc()), show(&stage.Inside()) {}

  Stage<pc::VirtualClock, CountingPc> stage;
  pc::VirtualClock& clock;
  CountingPc& pc;
  Show* show;
};

// 64-bit FNV-1a, to compare whole frames in one number.
inline uint64_t Fnv1a(const uint8_t* bytes, size_t size, uint64_t hash = 0xCBF29CE484222325ull) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// The picture and the colours the viewer sees: the 64,000 video bytes, then the 768 DAC bytes.
inline uint64_t FrameDigest(const pc::FrontPanel& panel) {
  return Fnv1a(panel.Dac(), 768, Fnv1a(panel.VideoMemory(), 64000));
}

}  // namespace quillex::testing

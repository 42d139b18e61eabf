// A small PC on the virtual clock with the show's tick clock on it, for tests of the devices
// and the interrupt handlers without the rest of the show.
#pragma once
#include <cstdint>

#include "machine/palette.h"
#include "machine/random.h"
#include "machine/tick_clock.h"
#include "pc/machine_config.h"
#include "pc/small_pc.h"
#include "pc/virtual_clock.h"

namespace quillex::pc::testing {

struct PcFixture {
  explicit PcFixture(const MachineConfig& config = {}) : pc(config, clock) {}

  // Idles until the tick clock has counted n more ticks.
  void RunTicks(int n) {
    const auto target = static_cast<uint16_t>(ticks.Ticks.load() + n);
    while (ticks.Ticks.load() != target) pc.Idle();
  }

  VirtualClock clock;
  SmallPc pc;
  RandomSource random;
  PaletteControl palette{pc, random};
  TickClock ticks{pc, palette};
};

}  // namespace quillex::pc::testing

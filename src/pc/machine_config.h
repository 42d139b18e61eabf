// What kind of PC the show finds itself on.
#pragma once
#include <cstdint>

#include "machine/platform.h"
#include "pc/machine_costs.h"

namespace quillex::pc {

enum class Processor { I8086, I80286, I80386 };
enum class Display { Ega, Vga };

struct MachineConfig {
  Processor processor = Processor::I80386;
  Display display = Display::Vga;
  bool mouseDriver = false;
  DosTime startTime{12, 0, 0, 0};
  uint32_t pitReload = 65536;  // the timer rate left by whatever ran before
  WorkCosts costs;             // how long the show's work takes; free by default
};

}  // namespace quillex::pc

// What the windows draw with and read: the buffers, the tables, the tick count, the random
// numbers and the pointer they steer to their close boxes.
#pragma once
#include <atomic>
#include <cstdint>

#include "gfx/screens.h"
#include "imaging/colour_tables.h"
#include "imaging/distortion.h"
#include "machine/random.h"
#include "pointer/pointer.h"

namespace quillex {

class Window;

struct Desktop {
  Screens& screens;
  const ColourTables& tables;
  const Distortion& distortion;
  const std::atomic<uint16_t>& ticks;
  RandomSource& random;
  Pointer& pointer;
  // WindowList: the top window, or none.
  Window* Head = nullptr;
};

}  // namespace quillex

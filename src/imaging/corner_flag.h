// The flag that waves in the lower-left corner of the desktop.
#pragma once
#include <atomic>
#include <cstdint>

#include "gfx/screens.h"
#include "imaging/distortion.h"

namespace quillex {

// Copies (0, 136, 62 x 34) from Background to BackBuffer.
void RestoreCorner(Screens& screens);
// Draws flag and pole into BackBuffer; RowShift and DrawTarget come back unchanged.
void DrawCornerFlag(Screens& screens, Distortion& tables, const std::atomic<uint16_t>& ticks);

}  // namespace quillex

// Time inside the small PC, counted in cycles of the PIT's 1,193,182 Hz input clock.
#pragma once
#include <cstdint>

namespace quillex::pc {

using PcTime = int64_t;
inline constexpr PcTime PitHz = 1193182;

// A VGA frame in mode 13h lasts 449 lines of 800 dots at 25.175 MHz: about 70.09 Hz. The
// retrace bit is up during the vertical blanking at the end of each frame.
inline constexpr PcTime RetracePeriod = 17025;
inline constexpr PcTime RetraceLength = 1668;

// Start of the retrace that begins after time t (strictly).
inline PcTime NextRetraceStart(PcTime t) {
  const PcTime offset = RetracePeriod - RetraceLength;
  PcTime frame = (t - offset) / RetracePeriod;
  PcTime start = frame * RetracePeriod + offset;
  while (start <= t) start += RetracePeriod;
  return start;
}
inline bool InRetrace(PcTime t) {
  const PcTime inFrame = t % RetracePeriod;
  return inFrame >= RetracePeriod - RetraceLength;
}

}  // namespace quillex::pc

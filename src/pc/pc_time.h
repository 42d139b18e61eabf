// Time inside the small PC, counted in cycles of the PIT's 1,193,182 Hz input clock.
#pragma once
#include <cstdint>

namespace quillex::pc {

using PcTime = int64_t;
inline constexpr PcTime PitHz = 1193182;

// A VGA frame in mode 13h lasts 449 lines of 800 dots at 25.175 MHz: about 70.09 Hz. The
// retrace bit is up during the two lines of vertical sync at the end of each frame, about
// 64 microseconds: shorter than a palette upload, so a fade takes one step per frame.
inline constexpr PcTime RetracePeriod = 17025;
inline constexpr PcTime RetraceLength = 76;

// Start of the last retrace that began at or before time t.
inline PcTime LastRetraceStart(PcTime t) {
  const PcTime offset = RetracePeriod - RetraceLength;
  PcTime start = (t - offset) / RetracePeriod * RetracePeriod + offset;
  if (start > t) start -= RetracePeriod;
  return start;
}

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

// The BIOS tick count and the time of day DOS reads from it. DOS turns ticks into hundredths
// with its own 1193180 Hz figure (ticks * 5 * 65536 / 59659, truncated), so only some times of
// day can be read back exactly.
#pragma once
#include <cstdint>

#include "machine/platform.h"

namespace quillex::pc {

// 24 hours of ticks: 1800B0h. The last count a day can have is one less.
inline constexpr uint32_t TicksPerDay = 0x1800B0;
inline constexpr uint32_t LastTickOfDay = TicksPerDay - 1;

// The time of day DOS function 2Ch reports for a tick count.
DosTime TimeOfDayAtTicks(uint32_t ticks);
// The first tick count DOS reads as the given time or later, so a time DOS can show reads back
// unchanged; times after the last count of the day get that count.
uint32_t TicksAtTimeOfDay(const DosTime& time);

}  // namespace quillex::pc

// The BIOS data area at segment 0040h, as far as the show and the timer use it.
#pragma once
#include <array>
#include <cstdint>

#include "machine/platform.h"
#include "pc/time_of_day.h"

namespace quillex::pc {

struct BiosData {
  std::array<uint8_t, 256> bytes{};

  uint32_t TickCount() const;
  void SetTickCount(uint32_t ticks);
  // Sets the tick count for a time of day: always a count the day can have.
  void SetTimeOfDay(const DosTime& time);
  uint8_t MidnightFlag() const { return bytes[bda::MidnightFlag]; }
};

}  // namespace quillex::pc

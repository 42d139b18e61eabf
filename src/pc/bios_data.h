// The BIOS data area at segment 0040h, as far as the show and the timer use it.
#pragma once
#include <array>
#include <cstdint>

#include "machine/platform.h"

namespace quillex::pc {

// 24 hours of ticks: 1800B0h.
inline constexpr uint32_t TicksPerDay = 0x1800B0;

struct BiosData {
  std::array<uint8_t, 256> bytes{};

  uint32_t TickCount() const;
  void SetTickCount(uint32_t ticks);
  // Sets the tick count for a time of day.
  void SetTimeOfDay(const DosTime& time);
  uint8_t MidnightFlag() const { return bytes[bda::MidnightFlag]; }
};

}  // namespace quillex::pc

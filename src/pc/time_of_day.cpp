/*
 * Converts between BIOS tick counts and the time of day DOS reports from them, using DOS's own
 * scale. Converting ticks to a time truncates, and converting a time back to ticks rounds up.
 */
#include "pc/time_of_day.h"

namespace quillex::pc {

namespace {

constexpr uint64_t HundredthsScale = 5ull * 65536ull;  // over DosTickDivisor
constexpr uint64_t DosTickDivisor = 59659;             // 1193180 / 20

uint64_t Hundredths(const DosTime& time) {
  return ((time.hour * 60ull + time.minute) * 60ull + time.second) * 100ull + time.hundredths;
}

}  // namespace

DosTime TimeOfDayAtTicks(uint32_t ticks) {
  // For example, 18 ticks give 5898240 / 59659 = 98 hundredths, which reads as 0.98 s.
  const uint64_t hundredths = ticks * HundredthsScale / DosTickDivisor;
  DosTime time;
  time.hundredths = static_cast<uint8_t>(hundredths % 100);
  time.second = static_cast<uint8_t>(hundredths / 100 % 60);
  time.minute = static_cast<uint8_t>(hundredths / 6000 % 60);
  time.hour = static_cast<uint8_t>(hundredths / 360000);
  return time;
}

uint32_t TicksAtTimeOfDay(const DosTime& time) {
  // Rounded up: the smallest count whose reading is not earlier than the time.
  const uint64_t ticks =
      (Hundredths(time) * DosTickDivisor + HundredthsScale - 1) / HundredthsScale;
  return ticks > LastTickOfDay ? LastTickOfDay : static_cast<uint32_t>(ticks);
}

}  // namespace quillex::pc

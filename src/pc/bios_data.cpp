/*
 * Packs the 32-bit BIOS tick count as little-endian bytes, read as two 16-bit words and written
 * byte by byte.
 */
#include "pc/bios_data.h"

namespace quillex::pc {

uint32_t BiosData::TickCount() const {
  const auto word = [this](int at) {
    return static_cast<uint32_t>(bytes[at] | (bytes[at + 1] << 8));
  };
  return word(bda::TickCountLow) | (word(bda::TickCountHigh) << 16);
}

void BiosData::SetTickCount(uint32_t ticks) {
  // Lowest byte first: 0x0001000F is stored as 0F 00 01 00.
  for (int i = 0; i < 4; ++i) {
    bytes[bda::TickCountLow + i] = static_cast<uint8_t>(ticks >> (8 * i));
  }
}

void BiosData::SetTimeOfDay(const DosTime& time) {
  SetTickCount(TicksAtTimeOfDay(time));
}

}  // namespace quillex::pc

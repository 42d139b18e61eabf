/*
 * Models channel 0 of the PIT from the time it is handed, with no state stepped per cycle: the
 * live count and the next interrupt are both worked out from `reload_` and `phase_`, the time the
 * current reload began. Data bytes go low then high; a full write restarts the count, and reads
 * return low then high of either the latched or the live count.
 */
#include "pc/pit.h"

namespace quillex::pc {

void Pit::WriteCommand(uint8_t command, PcTime now) {
  const uint8_t channel = command >> 6;
  const uint8_t access = (command >> 4) & 3;
  // Commands for channels 1 and 2 are ignored here.
  if (channel != 0) return;
  if (access == 0) {  // counter latch
    latched_ = Count(now);
    latchFull_ = true;
    readHigh_ = false;
    return;
  }
  writeHigh_ = false;
  readHigh_ = false;
}

void Pit::WriteData(uint8_t value, PcTime now) {
  if (!writeHigh_) {
    pendingLow_ = value;
    writeHigh_ = true;
    return;
  }
  writeHigh_ = false;
  const uint16_t encoded = static_cast<uint16_t>(pendingLow_ | (value << 8));
  // An encoded 0 means 65536, so `reload_` never holds 0 and `Count` never divides by zero.
  reload_ = encoded == 0 ? 65536u : encoded;
  phase_ = now;
}

uint8_t Pit::ReadData(PcTime now) {
  const uint16_t value = latchFull_ ? latched_ : Count(now);
  if (!readHigh_) {
    readHigh_ = true;
    return static_cast<uint8_t>(value & 0xFF);
  }
  readHigh_ = false;
  latchFull_ = false;
  return static_cast<uint8_t>(value >> 8);
}

uint16_t Pit::Count(PcTime now) const {
  const PcTime elapsed = (now - phase_) % static_cast<PcTime>(reload_);
  // A count of 65536 reads as 0, as the 16-bit register holds it.
  return static_cast<uint16_t>(static_cast<PcTime>(reload_) - elapsed);
}

PcTime Pit::NextInterrupt(PcTime t) const {
  const PcTime period = reload_;
  // The +1 keeps the result strictly after t: phase 0, reload 100 and t=300 give 400.
  const PcTime periods = (t - phase_) / period + 1;
  return phase_ + periods * period;
}

}  // namespace quillex::pc

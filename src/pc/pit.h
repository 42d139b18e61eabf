// Channel 0 of the programmable interval timer: the count the show latches and reads, and the
// rate of interrupt 08h. Time comes in from the clock; the model never reads a clock itself.
#pragma once
#include <cstdint>

#include "pc/pc_time.h"

namespace quillex::pc {

class Pit {
 public:
  // reload: 1..65536, the rate the machine was left at before the show.
  explicit Pit(uint32_t reload = 65536) : reload_(reload) {}

  void WriteCommand(uint8_t command, PcTime now);
  void WriteData(uint8_t value, PcTime now);
  uint8_t ReadData(PcTime now);

  uint32_t Reload() const { return reload_; }
  // The reload as the PIT encodes it: 0 for 65536.
  uint16_t EncodedReload() const { return static_cast<uint16_t>(reload_ & 0xFFFF); }
  // Time of the first interrupt 08h after time t (strictly).
  PcTime NextInterrupt(PcTime t) const;
  // Counts down from the reload, starting again at every interrupt.
  uint16_t Count(PcTime now) const;

 private:
  uint32_t reload_;
  PcTime phase_ = 0;  // when the current reload started counting
  uint16_t latched_ = 0;
  bool latchFull_ = false;
  bool readHigh_ = false;
  bool writeHigh_ = false;
  uint8_t pendingLow_ = 0;
};

}  // namespace quillex::pc

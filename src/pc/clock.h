// Where the small PC's time comes from, and what waiting means: the virtual clock jumps from
// event to event, the host clock follows the monotonic clock and sleeps.
#pragma once
#include "pc/pc_time.h"

namespace quillex::pc {

class SmallPc;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Attach(SmallPc& pc) = 0;
  virtual PcTime Now() = 0;
  // One pass of a busy-wait loop.
  virtual void Idle() = 0;
  // A slow port access (the PIT, the DAC); lets time move inside loops that never idle.
  virtual void PortAccess() {}
  // The processor was busy for this long (the show's work on a slow machine): time moves on,
  // and interrupts raised meanwhile arrive at once if the flag allows.
  virtual void Spend(PcTime duration) { (void)duration; }
  // The timer was reprogrammed.
  virtual void TimerRateChanged() {}
  // Input status 1, bit 3.
  virtual bool InRetrace() { return pc::InRetrace(Now()); }
};

}  // namespace quillex::pc

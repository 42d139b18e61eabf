// Headless time: a single thread, no signals. Time stands still while the show computes and
// jumps to the next event (a timer interrupt, a retrace edge) when it waits, so a run depends on
// nothing but its start time of day.
#pragma once
#include <functional>

#include "pc/clock.h"

namespace quillex::pc {

class VirtualClock : public Clock {
 public:
  // Called at the start of every vertical retrace the clock passes.
  std::function<void()> onRetrace;

  void Attach(SmallPc& pc) override { pc_ = &pc; }
  PcTime Now() override { return now_; }
  void Idle() override;
  // Reading the PIT takes about a microsecond of bus time.
  void PortAccess() override { AdvanceTo(now_ + 1); }
  void Spend(PcTime duration) override;

  // Moves time forward to t, passing every event on the way.
  void AdvanceTo(PcTime t);

 private:
  PcTime NextEvent() const;

  SmallPc* pc_ = nullptr;
  PcTime now_ = 0;
};

}  // namespace quillex::pc

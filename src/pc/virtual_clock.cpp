#include "pc/virtual_clock.h"

#include <algorithm>

#include "pc/small_pc.h"

namespace quillex::pc {

PcTime VirtualClock::NextEvent() const {
  const PcTime retraceStart = NextRetraceStart(now_);
  // The status bit must be seen to drop too, so the end of a retrace is an event.
  const PcTime retraceEnd = LastRetraceStart(now_) + RetraceLength;
  return std::min(
      {pc_->pit.NextInterrupt(now_), retraceStart, retraceEnd > now_ ? retraceEnd : retraceStart});
}

void VirtualClock::AdvanceTo(PcTime t) {
  while (now_ < t) {
    const PcTime next = std::min(NextEvent(), t);
    const bool tick = pc_->pit.NextInterrupt(now_) == next;
    const bool retrace = NextRetraceStart(now_) == next;
    now_ = next;
    if (tick) pc_->interrupts.Raise(0);
    if (retrace && onRetrace) onRetrace();
  }
}

void VirtualClock::Spend(PcTime duration) {
  // Event by event: a long piece of work with interrupts on sees every tick it spans, as the
  // PC would; with them off, the ticks wait as one request, as they would at the controller.
  const PcTime end = now_ + duration;
  while (now_ < end) {
    AdvanceTo(std::min(NextEvent(), end));
    pc_->interrupts.DeliverPending();
  }
}

void VirtualClock::Idle() {
  AdvanceTo(NextEvent());
  pc_->interrupts.DeliverPending();
}

}  // namespace quillex::pc

#include "pc/interrupts.h"

namespace quillex::pc {

void Interrupts::DeliverPending() {
  for (;;) {
    if (!flag_.load() || pending_.load() == 0) return;
    // Claim the controller first: a request raised from here on only waits.
    if (inService_.exchange(true)) return;
    const uint8_t bits = pending_.load();
    const int irq = (bits & 1) ? 0 : 1;
    pending_.fetch_and(static_cast<uint8_t>(~(1u << irq)));
    if ((bits & (1u << irq)) == 0) {
      inService_.store(false);
      continue;
    }
    if (irq == 1 && beforeKeyboard) beforeKeyboard();
    flag_.store(false);
    const InterruptVector vector = vectors[8 + irq];
    if (vector.entry != nullptr) {
      vector.entry(vector.context);
    } else {
      inService_.store(false);  // nothing there to acknowledge it
    }
    flag_.store(true);
    delivered.fetch_add(1);
    if (irq == 0 && afterTimer) afterTimer();
  }
}

}  // namespace quillex::pc

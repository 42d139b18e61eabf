// The processor's interrupt flag and the interrupt controller: IRQ 0 (timer) and IRQ 1
// (keyboard) wait in `pending` until the flag is set and no interrupt is in service, that is
// until the handler before has sent its end-of-interrupt. Requests may be raised from a signal
// handler on the show's thread, so every field is a lock-free atomic.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "machine/platform.h"

namespace quillex::pc {

class Interrupts {
 public:
  InterruptVector vectors[256] = {};

  // Called just before IRQ 1's handler runs (the keyboard puts its byte on port 60h), and
  // right after IRQ 0's handler has returned (scripted input follows the tick).
  std::function<void()> beforeKeyboard;
  std::function<void()> afterTimer;

  void Raise(int irq) { pending_.fetch_or(static_cast<uint8_t>(1u << irq)); }
  void EndOfInterrupt() { inService_.store(false); }
  void Disable() { flag_.store(false); }
  void Enable() {
    flag_.store(true);
    DeliverPending();
  }
  bool Enabled() const { return flag_.load(); }
  bool InService() const { return inService_.load(); }
  // Runs the handlers of pending requests while the flag allows; never nests.
  void DeliverPending();
  // How many interrupts have been delivered; Idle sleeps on it.
  std::atomic<uint32_t> delivered{0};

 private:
  std::atomic<bool> flag_{true};
  std::atomic<bool> inService_{false};
  std::atomic<uint8_t> pending_{0};
};

}  // namespace quillex::pc

// The tick clock and the replacement timer (08h) and keyboard (09h) interrupt handlers.
#pragma once
#include <atomic>
#include <cstdint>

#include "machine/palette.h"
#include "machine/platform.h"

namespace quillex {

class TickClock {
 public:
  TickClock(Platform& platform, PaletteControl& palette);

  std::atomic<uint16_t> Ticks{0};
  std::atomic<uint8_t> KeyLatch{0};

  // The pointer's motion step, run by every tick after Ticks advances.
  void SetPointerStep(void (*step)(void* context), void* context);

  // Measures the running PIT reload, sets the standard rate, saves and replaces 08h and 09h.
  void InstallTimer();
  // Puts both vectors back and restores the measured rate.
  void RestoreTimer();

  uint16_t SavedReload() const { return savedReload_; }
  int SamplesTaken() const { return samplesTaken_; }

  void TimerHandler();
  void KeyboardHandler();
  static void TimerEntry(void* clock);
  static void KeyboardEntry(void* clock);

 private:
  uint16_t MeasureReload();
  void KeepTimeOfDay();
  void RunDisketteMotorTimeout();

  Platform& platform_;
  PaletteControl& palette_;
  void (*pointerStep_)(void*) = nullptr;
  void* pointerContext_ = nullptr;
  InterruptVector savedVectors_[2];
  uint16_t savedReload_ = 0;
  int samplesTaken_ = 0;
};

}  // namespace quillex

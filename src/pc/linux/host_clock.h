// Interactive time: the host's monotonic clock. The show runs on its own thread; the timer
// interrupt arrives there as a POSIX real-time signal from a timer_create timer aimed at that
// thread, so it preempts the show between any two statements, as IRQ 0 would. Waits sleep on a
// futex until the next interrupt or retrace instead of spinning.
#pragma once
#include <time.h>

#include <atomic>
#include <functional>

#include "pc/clock.h"

namespace quillex::pc {

class HostClock : public Clock {
 public:
  HostClock();
  ~HostClock() override;

  // Called in every Idle, on the show's thread, before it sleeps: the host publishes the
  // picture from here.
  std::function<void()> onIdle;

  void Attach(SmallPc& pc) override { pc_ = &pc; }
  // On the show's thread, before the show runs: installs the signal handlers and the timer.
  void Start();
  // On the show's thread, after the show: stops the timer.
  void Stop();
  // From any thread: the show's thread should look at its interrupt requests now.
  void Kick();
  // From any thread: stop waiting for real time (the window is gone); ticks and retraces come
  // as fast as the show waits for them.
  void FastForward() { fastForward_.store(true); }

  PcTime Now() override;
  void Idle() override;
  void TimerRateChanged() override;
  bool InRetrace() override;

 private:
  static void OnSignal(int signal);
  void ArmTimer();

  SmallPc* pc_ = nullptr;
  timespec epoch_{};
  timer_t timer_{};
  bool timerCreated_ = false;
  int threadId_ = 0;
  uint32_t lastSeen_ = 0;
  std::atomic<bool> fastForward_{false};
  bool fastRetrace_ = false;
  PcTime lastRetraceSeen_ = -1;
  bool retraceWatched_ = false;  // InRetrace was asked since the last Idle
};

}  // namespace quillex::pc

// Interactive time: the host's monotonic clock. The show runs on its own thread; the timer
// interrupt arrives there as a POSIX real-time signal from a timer_create timer aimed at that
// thread, so it preempts the show between any two statements, as IRQ 0 would. Waits sleep on a
// futex until the next interrupt or retrace instead of spinning. The PC can be paused: its time
// then stands still, and it can be stepped one timer period at a time.
#pragma once
#include <time.h>

#include <atomic>
#include <cstdint>
#include <functional>

#include "pc/clock.h"

namespace quillex::pc {

class HostClock : public Clock {
 public:
  HostClock();
  ~HostClock() override;

  // Called in every Idle, on the show's thread, before it sleeps, and once a frame while a slow
  // machine's work is waited for: the host publishes the picture from here.
  std::function<void()> onIdle;

  void Attach(SmallPc& pc) override { pc_ = &pc; }
  // On the show's thread, before the show runs: installs the signal handlers and the timer.
  // A host that cannot do so says what failed on stderr and exits 1: the show would wait forever.
  void Start();
  // On the show's thread, after the show: stops the timer.
  void Stop();
  // From any thread: the show's thread should look at its interrupt requests now.
  void Kick();
  // From any thread: stop waiting for real time (the window is gone); ticks and retraces come
  // as fast as the show waits for them. Ends a pause.
  void FastForward();

  // From any thread. Paused, the PC's time stands still: no timer interrupt, no retrace. It
  // takes effect at the show's next wait; resuming goes on from the same instant.
  void SetPaused(bool paused);
  bool Paused() const { return pauseWanted_.load(); }
  // From any thread, while paused: one timer period of the PC's time passes, then it holds again.
  void Step();

  PcTime Now() override;
  void Idle() override;
  // A slow machine's work: the show's thread waits until its PC would have finished it.
  void Spend(PcTime duration) override;
  void TimerRateChanged() override;
  bool InRetrace() override;

 protected:
  // Sleeps while *word still holds expected, for at most duration; a signal ends it early.
  virtual void Sleep(std::atomic<uint32_t>& word, uint32_t expected, PcTime duration);

 private:
  static void OnSignal(int signal);
  PcTime RawNow() const;
  void ArmTimer();
  void SetTimer(PcTime firstIn, PcTime interval);
  PcTime NextTickAfter(PcTime t) const;
  // Applies pause, resume and step requests; on the show's thread with its signals held.
  void ApplyRequests();

  SmallPc* pc_ = nullptr;
  timespec epoch_{};
  timer_t timer_{};
  bool timerCreated_ = false;
  std::atomic<int> threadId_{0};
  uint32_t lastSeen_ = 0;
  std::atomic<bool> fastForward_{false};
  bool fastRetrace_ = false;
  PcTime lastRetraceSeen_ = -1;
  PcTime waitingSince_ = -1;     // the first poll of a retrace wait that has not seen one yet
  bool retraceWatched_ = false;  // InRetrace was asked since the last Idle

  // Requests from other threads.
  std::atomic<bool> pauseWanted_{false};
  std::atomic<uint32_t> stepsWanted_{0};
  // The show thread's view of time (changed only with its signals held).
  std::atomic<PcTime> pausedAt_{-1};   // the frozen instant, or -1 while time runs
  std::atomic<PcTime> stepUntil_{-1};  // a step in progress ends here
  PcTime pausedTotal_ = 0;             // real time spent paused, not the PC's
  PcTime timerArmedAt_ = 0;            // the PIT's phase: ticks at this + k * period
  uint32_t stepsDone_ = 0;
  // When the work reported so far is done, on the PC's time. The tick's handler reports work
  // too, from the signal handler: an atomic, so neither side's update is lost.
  std::atomic<PcTime> busyUntil_{0};
  PcTime lastPublished_ = 0;      // when a wait for work last called onIdle
  std::atomic<int> inSignal_{0};  // inside OnSignal's interrupt delivery
};

}  // namespace quillex::pc

#include "pc/linux/host_clock.h"

#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/small_pc.h"

namespace quillex::pc {

namespace {

HostClock* theClock = nullptr;  // the signal handler's way back
constexpr PcTime HostRetraceWindow = PitHz / 500;
constexpr PcTime UnwatchedWait = PitHz / 10;  // a bound, in case a wake-up is ever missed
constexpr PcTime StepEndWait = PitHz / 1000;  // a step's tick is due any moment
// Work is waited for once it adds up to this much, not piece by piece.
constexpr PcTime WorkWaitThreshold = PitHz / 2000;

int TimerSignal() {
  return SIGRTMIN;
}
int KickSignal() {
  return SIGRTMIN + 1;
}

sigset_t InterruptSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, TimerSignal());
  sigaddset(&set, KickSignal());
  return set;
}

PcTime ToPcTime(const timespec& t) {
  return static_cast<PcTime>(t.tv_sec) * PitHz +
         static_cast<PcTime>(t.tv_nsec) * PitHz / 1'000'000'000;
}

timespec FromPcTime(PcTime t) {
  timespec ts;
  ts.tv_sec = static_cast<time_t>(t / PitHz);
  ts.tv_nsec = static_cast<long>((t % PitHz) * 1'000'000'000 / PitHz);
  return ts;
}

// Without its timer the show would wait forever: say what failed and stop.
[[noreturn]] void TimerFailed(const char* call) {
  std::fprintf(stderr, "quillex: the PC's timer cannot run: %s: %s\n", call, std::strerror(errno));
  std::_Exit(1);
}

// The show thread's interrupt signals held while the clock changes its view of time.
class SignalsHeld {
 public:
  SignalsHeld() {
    const sigset_t set = InterruptSignals();
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace

HostClock::HostClock() {
  clock_gettime(CLOCK_MONOTONIC, &epoch_);
}

HostClock::~HostClock() {
  Stop();
}

PcTime HostClock::RawNow() const {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  timespec delta{now.tv_sec - epoch_.tv_sec, now.tv_nsec - epoch_.tv_nsec};
  if (delta.tv_nsec < 0) {
    delta.tv_nsec += 1'000'000'000;
    delta.tv_sec -= 1;
  }
  return ToPcTime(delta);
}

PcTime HostClock::Now() {
  const PcTime paused = pausedAt_.load();
  if (paused >= 0) return paused;
  const PcTime now = RawNow() - pausedTotal_;
  const PcTime stepEnd = stepUntil_.load();
  return stepEnd >= 0 ? std::min(now, stepEnd) : now;
}

void HostClock::OnSignal(int signal) {
  const int savedErrno = errno;
  HostClock* clock = theClock;
  if (clock != nullptr && clock->pc_ != nullptr) {
    if (signal == TimerSignal()) clock->pc_->interrupts.Raise(0);
    clock->inSignal_.fetch_add(1);
    clock->pc_->interrupts.DeliverPending();
    clock->inSignal_.fetch_sub(1);
  }
  errno = savedErrno;
}

void HostClock::Start() {
  theClock = this;
  threadId_ = static_cast<int>(syscall(SYS_gettid));
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = &HostClock::OnSignal;
  // Neither signal may interrupt the other's handler: one interrupt controller.
  action.sa_mask = InterruptSignals();
  action.sa_flags = SA_RESTART;
  if (sigaction(TimerSignal(), &action, nullptr) != 0) TimerFailed("sigaction");
  if (sigaction(KickSignal(), &action, nullptr) != 0) TimerFailed("sigaction");
  const sigset_t set = InterruptSignals();
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);

  sigevent event;
  std::memset(&event, 0, sizeof event);
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = TimerSignal();
  event._sigev_un._tid = threadId_;
  if (timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) TimerFailed("timer_create");
  timerCreated_ = true;
  ArmTimer();
}

void HostClock::Stop() {
  if (timerCreated_) {
    timer_delete(timer_);
    timerCreated_ = false;
  }
  if (theClock == this) {
    const sigset_t set = InterruptSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    theClock = nullptr;
  }
}

void HostClock::SetTimer(PcTime firstIn, PcTime interval) {
  if (!timerCreated_) return;
  itimerspec schedule;
  schedule.it_value = FromPcTime(firstIn);
  schedule.it_interval = FromPcTime(interval);
  // A zero first expiry would disarm the timer rather than fire it.
  if (firstIn > 0 && schedule.it_value.tv_sec == 0 && schedule.it_value.tv_nsec == 0) {
    schedule.it_value.tv_nsec = 1;
  }
  if (timer_settime(timer_, 0, &schedule, nullptr) != 0) TimerFailed("timer_settime");
}

void HostClock::ArmTimer() {
  if (pc_ == nullptr) return;
  // The PIT's phase starts when its reload was written, which is now.
  timerArmedAt_ = Now();
  if (pausedAt_.load() >= 0) return;
  const PcTime period = pc_->pit.Reload();
  SetTimer(period, period);
}

PcTime HostClock::NextTickAfter(PcTime t) const {
  const PcTime period = pc_->pit.Reload();
  return timerArmedAt_ + ((t - timerArmedAt_) / period + 1) * period;
}

void HostClock::TimerRateChanged() {
  ArmTimer();
}

void HostClock::Kick() {
  if (const int thread = threadId_.load(); thread != 0) {
    syscall(SYS_tgkill, getpid(), thread, KickSignal());
  }
}

void HostClock::FastForward() {
  fastForward_.store(true);
  pauseWanted_.store(false);
}

void HostClock::SetPaused(bool paused) {
  pauseWanted_.store(paused);
  Kick();
}

void HostClock::Step() {
  stepsWanted_.fetch_add(1);
  Kick();
}

void HostClock::ApplyRequests() {
  if (pc_ == nullptr) return;
  const SignalsHeld held;
  const PcTime period = pc_->pit.Reload();
  const PcTime paused = pausedAt_.load();
  const PcTime stepEnd = stepUntil_.load();
  if (fastForward_.load()) {
    // Ticks come from Idle from now on.
    if (paused >= 0) pausedTotal_ = RawNow() - paused;
    pausedAt_ = -1;
    stepUntil_ = -1;
    SetTimer(0, 0);
    return;
  }
  const bool wanted = pauseWanted_.load();
  if (stepEnd >= 0) {
    if (!wanted) {
      stepUntil_ = -1;
      const PcTime now = Now();
      SetTimer(NextTickAfter(now) - now, period);
      return;
    }
    itimerspec left{};
    if (timerCreated_) timer_gettime(timer_, &left);
    const bool tickFired = left.it_value.tv_sec == 0 && left.it_value.tv_nsec == 0;
    // The step ends once its time has passed and its tick has fired (a pending signal is
    // delivered as soon as the signals are let through again).
    if (RawNow() - pausedTotal_ >= stepEnd && tickFired) {
      pausedAt_ = stepEnd;
      stepUntil_ = -1;
    }
    return;
  }
  if (paused >= 0) {
    if (!wanted) {
      pausedTotal_ = RawNow() - paused;
      pausedAt_ = -1;
      SetTimer(NextTickAfter(paused) - paused, period);
    } else if (stepsWanted_.load() != stepsDone_) {
      ++stepsDone_;
      pausedTotal_ = RawNow() - paused;
      stepUntil_ = paused + period;
      pausedAt_ = -1;
      // One tick falls in every period: a one-shot for it.
      SetTimer(NextTickAfter(paused) - paused, 0);
    }
    return;
  }
  if (wanted) {
    pausedAt_ = Now();
    SetTimer(0, 0);
    stepsDone_ = stepsWanted_.load();  // steps asked for while running are moot
  }
}

bool HostClock::InRetrace() {
  retraceWatched_ = true;
  if (fastForward_.load()) {
    fastRetrace_ = !fastRetrace_;
    return fastRetrace_;
  }
  // The real sync pulse is shorter than the host's wake-up latency. A retrace counts once: at
  // the first poll within 2 ms of its start, or at any later poll of a wait that was already
  // polling before it began, however late the thread woke (a busy loop on the PC would have
  // seen it). Each wait gets a frame of its own, as a palette upload that outlasts the pulse
  // would on the PC.
  const PcTime now = Now();
  const PcTime start = LastRetraceStart(now);
  const bool waitedForIt = waitingSince_ >= 0 && start > waitingSince_;
  if (start != lastRetraceSeen_ && (now - start < HostRetraceWindow || waitedForIt)) {
    lastRetraceSeen_ = start;
    waitingSince_ = -1;
    return true;
  }
  if (waitingSince_ < 0) waitingSince_ = now;
  return false;
}

void HostClock::Sleep(std::atomic<uint32_t>& word, uint32_t expected, PcTime duration) {
  const timespec timeout = FromPcTime(duration);
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, &timeout,
          nullptr, 0);
}

void HostClock::Spend(PcTime duration) {
  if (fastForward_.load()) return;
  PcTime until = busyUntil_.load();
  PcTime wanted;
  do {
    wanted = std::max(until, Now()) + duration;
  } while (!busyUntil_.compare_exchange_weak(until, wanted));
  // Work done from a signal (the tick's handler) is waited for by the program it interrupted:
  // sleeping there would hold the next tick's signal off.
  if (inSignal_.load() > 0 || wanted - Now() < WorkWaitThreshold) return;
  // Timer signals end each sleep early and run their handlers (or leave them pending while
  // interrupts are off), as they would on the PC while it worked.
  std::atomic<uint32_t> never{0};
  for (;;) {
    const PcTime now = Now();
    const PcTime due = busyUntil_.load();
    if (now >= due || fastForward_.load()) return;
    // A paused or stepped PC's time stops short: the rest of the work waits for the next call.
    const PcTime stepEnd = stepUntil_.load();
    if (pausedAt_.load() >= 0 || (stepEnd >= 0 && now >= stepEnd)) return;
    // A slow machine's passes run into each other without waiting: the picture is published
    // from here too, once a frame, or the window would show only what the rare waits saw.
    if (onIdle && now - lastPublished_ >= RetracePeriod) {
      lastPublished_ = now;
      onIdle();
    }
    // A frame at most: a signal's handler does not end a futex wait, the kernel restarts it.
    Sleep(never, 0, std::min(due - now, RetracePeriod));
  }
}

void HostClock::Idle() {
  if (onIdle) onIdle();
  ApplyRequests();
  if (fastForward_.load()) {
    pc_->interrupts.Raise(0);
    pc_->interrupts.DeliverPending();
    return;
  }
  std::atomic<uint32_t>& delivered = pc_->interrupts.delivered;
  const uint32_t current = delivered.load();
  if (current != lastSeen_) {
    // Something happened since the last wait ended: let the caller look first.
    lastSeen_ = current;
    return;
  }
  const bool watched = retraceWatched_;
  retraceWatched_ = false;
  if (pausedAt_.load() >= 0) {
    // Time stands still: only a request from the window (a signal) has anything to say.
    Sleep(delivered, current, UnwatchedWait);
    lastSeen_ = delivered.load();
    return;
  }
  // A wait for Ticks is ended by the interrupt itself: only a caller that has looked at the
  // retrace bit since the last wait is woken at the next retrace (70 wake-ups a second fewer).
  const PcTime now = Now();
  PcTime wake = watched ? NextRetraceStart(now) : now + UnwatchedWait;
  if (const PcTime stepEnd = stepUntil_.load(); stepEnd >= 0) {
    wake = std::max(std::min(wake, stepEnd), now + StepEndWait);
  }
  Sleep(delivered, current, wake - now);
  lastSeen_ = delivered.load();
}

}  // namespace quillex::pc

#include "pc/linux/host_clock.h"

#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

#include "pc/small_pc.h"

namespace quillex::pc {

namespace {

HostClock* theClock = nullptr;  // the signal handler's way back
constexpr PcTime HostRetraceWindow = PitHz / 500;
constexpr PcTime UnwatchedWait = PitHz / 10;  // a bound, in case a wake-up is ever missed

int TimerSignal() {
  return SIGRTMIN;
}
int KickSignal() {
  return SIGRTMIN + 1;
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

}  // namespace

HostClock::HostClock() {
  clock_gettime(CLOCK_MONOTONIC, &epoch_);
}

HostClock::~HostClock() {
  Stop();
}

PcTime HostClock::Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  timespec delta{now.tv_sec - epoch_.tv_sec, now.tv_nsec - epoch_.tv_nsec};
  if (delta.tv_nsec < 0) {
    delta.tv_nsec += 1'000'000'000;
    delta.tv_sec -= 1;
  }
  return ToPcTime(delta);
}

void HostClock::OnSignal(int signal) {
  const int savedErrno = errno;
  HostClock* clock = theClock;
  if (clock != nullptr && clock->pc_ != nullptr) {
    if (signal == TimerSignal()) clock->pc_->interrupts.Raise(0);
    clock->pc_->interrupts.DeliverPending();
  }
  errno = savedErrno;
}

void HostClock::Start() {
  theClock = this;
  threadId_ = static_cast<int>(syscall(SYS_gettid));
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = &HostClock::OnSignal;
  sigemptyset(&action.sa_mask);
  // Neither signal may interrupt the other's handler: one interrupt controller.
  sigaddset(&action.sa_mask, TimerSignal());
  sigaddset(&action.sa_mask, KickSignal());
  action.sa_flags = SA_RESTART;
  sigaction(TimerSignal(), &action, nullptr);
  sigaction(KickSignal(), &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, TimerSignal());
  sigaddset(&set, KickSignal());
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);

  sigevent event;
  std::memset(&event, 0, sizeof event);
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = TimerSignal();
  event._sigev_un._tid = threadId_;
  timerCreated_ = timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
  ArmTimer();
}

void HostClock::Stop() {
  if (timerCreated_) {
    timer_delete(timer_);
    timerCreated_ = false;
  }
  if (theClock == this) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, TimerSignal());
    sigaddset(&set, KickSignal());
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    theClock = nullptr;
  }
}

void HostClock::ArmTimer() {
  if (!timerCreated_ || pc_ == nullptr) return;
  // The PIT's phase starts when its reload was written, which is now.
  const PcTime period = pc_->pit.Reload();
  itimerspec schedule;
  schedule.it_interval = FromPcTime(period);
  schedule.it_value = FromPcTime(period);
  timer_settime(timer_, 0, &schedule, nullptr);
}

void HostClock::TimerRateChanged() {
  ArmTimer();
}

void HostClock::Kick() {
  if (threadId_ != 0) syscall(SYS_tgkill, getpid(), threadId_, KickSignal());
}

bool HostClock::InRetrace() {
  retraceWatched_ = true;
  if (fastForward_.load()) {
    fastRetrace_ = !fastRetrace_;
    return fastRetrace_;
  }
  // The real sync pulse is shorter than the host's wake-up latency, so a retrace counts for
  // 2 ms after it starts, but only once: each poll that waits for it gets a frame of its own,
  // as a palette upload that outlasts the pulse would on the PC.
  const PcTime now = Now();
  const PcTime start = LastRetraceStart(now);
  if (now - start >= HostRetraceWindow || start == lastRetraceSeen_) return false;
  lastRetraceSeen_ = start;
  return true;
}

void HostClock::Idle() {
  if (onIdle) onIdle();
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
  // A wait for Ticks is ended by the interrupt itself: only a caller that has looked at the
  // retrace bit since the last wait is woken at the next retrace (70 wake-ups a second fewer).
  const PcTime now = Now();
  const PcTime wake = retraceWatched_ ? NextRetraceStart(now) : now + UnwatchedWait;
  retraceWatched_ = false;
  const timespec timeout = FromPcTime(wake - now);
  // Sleeps only while nothing was delivered; a signal ends the sleep early.
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&delivered), FUTEX_WAIT_PRIVATE, current, &timeout,
          nullptr, 0);
  lastSeen_ = delivered.load();
}

}  // namespace quillex::pc
